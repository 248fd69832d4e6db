// The short money texts: truncation, the step at 900, suffixes and the pop-up form.
#include "core/DataManager.h"

#include <gtest/gtest.h>

#include <limits>

namespace farmstead {
namespace {

struct IntCase {
    int amount;
    const char* text;
};

TEST(MoneyFormatting, WholeAmountsTruncateAndStepOnAtNineHundred) {
    const IntCase cases[] = {
        {0, "0"},           {10, "10"},         {9999, "9999"},
        {10000, "10k"},     {12345, "12.3k"},   {20000, "20k"},
        {899999, "899.9k"}, {900000, "0.9M"},   {999999, "0.9M"},
        {1000000, "1M"},    {1234567, "1.2M"},  {1000000000, "1B"},
        {-5, "-5"},         {-20000, "-20000"}, {std::numeric_limits<int>::max(), "2.1B"},
    };
    for (const auto& c : cases) EXPECT_EQ(DataManager::MoneyFormatting(c.amount), c.text) << c.amount;
}

// With popUp set, small amounts keep up to two decimals, lose a leading zero, and zero gives no
// text; without it the fraction is cut, so 12.75 gives 12.
struct FloatCase {
    float amount;
    bool popUp;
    const char* text;
};

TEST(MoneyFormatting, FloatAmountsInBothForms) {
    const FloatCase cases[] = {
        {0.0f, true, ""},
        {0.5f, true, ".5"},
        {0.25f, true, ".25"},
        {12.5f, true, "12.5"},
        {12.0f, true, "12"},
        {3.14159f, true, "3.14"},
        {9999.99f, true, "9999.99"},
        {0.0f, false, "0"},
        {12.75f, false, "12"},
        {9999.9f, false, "9999"},
        {-3.7f, false, "-3"},
        {10000.0f, false, "10k"},
        {10000.0f, true, "10k"},
        {20000.0f, false, "20k"},
        {12345.0f, false, "12.3k"},
        {1.0e12f, false, "1T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataManager::MoneyFormatting(c.amount, c.popUp), c.text)
            << c.amount << " popUp=" << c.popUp;
}

TEST(MoneyFormatting, SuffixTableIsBuiltByRule) {
    const auto& n = DataManager::ScoreNames;
    EXPECT_EQ(n[0], "");
    EXPECT_EQ(n[1], "k");
    EXPECT_EQ(n[4], "T");
    // Letter pairs start at index 5 and run 26 to a first letter, so ba is 5 + 26 = 31.
    EXPECT_EQ(n[5], "aa");
    EXPECT_EQ(n[30], "az");
    EXPECT_EQ(n[31], "ba");
    EXPECT_EQ(n[56], "bz");
}

TEST(MoneyFormatting, NoFiniteAmountExhaustsTheSuffixes) {
    // The largest float is about 340.2 times 10 to the 36th: twelve steps of a thousand, and index
    // 12 is ah.
    EXPECT_EQ(DataManager::MoneyFormatting(std::numeric_limits<float>::max(), false), "340.2ah");
    // Amounts no balance should hold still give a text rather than read past the table.
    EXPECT_FALSE(DataManager::MoneyFormatting(std::numeric_limits<float>::infinity(), false).empty());
    EXPECT_EQ(DataManager::MoneyFormatting(std::numeric_limits<float>::quiet_NaN(), false), "0");
    EXPECT_EQ(DataManager::MoneyFormatting(-1.0e30f, false), std::to_string(std::numeric_limits<int>::min()));
}

} // namespace
} // namespace farmstead
