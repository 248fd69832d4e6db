// Level tables: the entry at levels 0 to 9, the margin beyond, and the levels and tables
// that would otherwise index past the end or wrap around.
#include "core/LevelTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace farmstead {
namespace {

const std::vector<int> kSpeeds = {40, 38, 30, 25, 20, 15, 12, 10, 8, 7};
const std::vector<float> kPrices = {2.5f, 3, 4, 5, 6, 7, 8, 9, 10, 11};

TEST(LevelTable, ValueAtALevelWithItsMargin) {
    struct Case {
        const char* what;
        int lv;
        int speed;   // kSpeeds, margin 2
        float price; // kPrices, margin 0.5
    };
    const Case cases[] = {
        {"the first level", 0, 40, 2.5f},
        {"the last entry", 9, 7, 11},
        {"one past the table", 10, 9, 11.5f},
        {"two past the table", 11, 11, 12},
        {"a negative level reads as level 0", -3, 40, 2.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelTable<int>(kSpeeds, 2).at(c.lv), c.speed) << c.what;
        EXPECT_FLOAT_EQ(LevelTable<float>(kPrices, 0.5f).at(c.lv), c.price) << c.what;
    }
}

TEST(LevelTable, WholeNumbersStopAtTheIntRangeInsteadOfWrapping) {
    EXPECT_EQ(LevelTable<int>(kSpeeds, 1000).at(INT_MAX), INT_MAX);
    EXPECT_EQ(LevelTable<int>(kSpeeds, -1000).at(INT_MAX), INT_MIN);
}

TEST(LevelTable, AnEmptyTableIsZeroAndAShortOneIsRefused) {
    EXPECT_EQ(LevelTable<int>(std::vector<int>{}, 5).at(4), 0);
    EXPECT_TRUE(LevelTable<int>(std::vector<int>{}, 5).fromMargin(0));
    EXPECT_TRUE(LevelTable<float>::problem("RebornTime", kPrices).empty());
    EXPECT_EQ(LevelTable<int>::problem("PlayerSpeed", std::vector<int>{1, 2, 3}),
              "field 'PlayerSpeed': a level table needs 10 entries (levels 0 to 9), this one has 3");
}

} // namespace
} // namespace farmstead
