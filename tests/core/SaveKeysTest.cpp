// Reading the saved game through the key catalogue: absent keys read as their defaults, and a
// stored value of another kind or outside its key's values reads as the default or the nearest
// value it may hold, with one log line per key however often it is read.
#include "core/SaveKeys.h"
#include "support/CaseName.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>

namespace farmstead {
namespace {

using Stored = std::variant<std::monostate, int, float, std::string>;
using Read = std::variant<int, float, std::string>;

// Each table case puts at most one value into a fresh store, reads it twice through the key
// catalogue, and checks the value, the log and the store. reader() turns keys of different value
// types into one function type, and store() picks the setter from the kind of value held, so a
// single parameterised test serves the whole table. The two plain tests at the end cover what a
// case with one key cannot: separate log lines for separate keys, and how key names are put
// together.
struct Case {
    const char* what;
    std::function<Read(engine::World&)> read;
    std::string key;
    // An empty variant, written {} in the table, leaves the key absent.
    Stored stored;
    // Variants are equal only if they hold the same kind as well as the same value, so a float key
    // needs 1.0f here and not 1.
    Read expected;
    const char* logged; // the log line, or nullptr for none
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Case. Without it
// a failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

// The key is copied into the function, which therefore stays valid after the temporary key it was
// made from is gone.
template <class Key>
std::function<Read(engine::World&)> reader(Key key) {
    return [key](engine::World& world) { return Read(SaveKeys::read(world, key)); };
}

// At most one branch matches, because get_if gives null for a kind the variant does not hold. For
// an absent value none does, and nothing is written.
void store(engine::Preferences& prefs, const std::string& key, const Stored& value) {
    if (const int* i = std::get_if<int>(&value)) prefs.setInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) prefs.setFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) prefs.setString(key, *s);
}

class SaveKeysRead : public ::testing::TestWithParam<Case> {};

TEST_P(SaveKeysRead, ReadsAsTheKeySays) {
    const Case& c = GetParam();
    testing::HeadlessWorld w;
    store(w.prefs(), c.key, c.stored);
    EXPECT_EQ(c.read(w.world()), c.expected);
    EXPECT_EQ(c.read(w.world()), c.expected) << "the same on every read";
    if (c.logged) {
        // Fatal on failure, so that the lines below do not index an empty log.
        ASSERT_EQ(w.log().lines.size(), 1u) << "one line, however often the key is read";
        EXPECT_EQ(w.log().lines[0].text, c.logged);
        EXPECT_EQ(w.log().lines[0].level, engine::LogLevel::Warning);
    } else {
        // The message is built only if the expectation fails, and then there is at least one line
        // to show.
        EXPECT_TRUE(w.log().lines.empty()) << w.log().lines[0].text;
    }
    // After two reads the key must be present exactly if the case stored it, which would reveal a
    // default written back to the store.
    EXPECT_TRUE(w.prefs().hasKey(c.key) == !std::holds_alternative<std::monostate>(c.stored))
        << "reading never rewrites the store";
}

// What a bad value becomes depends on the key. A balance of the wrong kind reads as its default of
// 10, but a balance of -5000 reads as 0; a remaining price of -20 or 900 reads as the full 750.
// Some numbers stand although they look odd, such as upgrade level 40 and unlock state 7. Kinds
// are not converted either: a whole 2 stored for gameSpeed is refused and reads as 1.
const Case kCases[] = {
    {"AbsentBalance", reader(SaveKeys::currentMoney()), "currentMoney", {}, 10, nullptr},
    {"Balance", reader(SaveKeys::currentMoney()), "currentMoney", 250, 250, nullptr},
    {"NegativeBalance", reader(SaveKeys::currentMoney()), "currentMoney", -5000, 0,
     "saved \"currentMoney\" is -5000, below 0; read as 0"},
    {"BalanceAsText", reader(SaveKeys::currentMoney()), "currentMoney", std::string("lots"), 10,
     "saved \"currentMoney\" holds no whole number; read as 10"},
    {"BalanceAsFloat", reader(SaveKeys::currentMoney()), "currentMoney", 12.5f, 10,
     "saved \"currentMoney\" holds no whole number; read as 10"},
    {"SettingOff", reader(SaveKeys::sfx()), "sfx", 1, 1, nullptr},
    {"SettingOutOfRange", reader(SaveKeys::music()), "music", 2, 0,
     "saved \"music\" is 2, above 1; read as 0"},
    {"NegativeRewardDay", reader(SaveKeys::collectedDay()), "collectedDay", -1, 0,
     "saved \"collectedDay\" is -1, below 0; read as 0"},
    {"RewardsAllCollected", reader(SaveKeys::collectedDay()), "collectedDay", 7, 7, nullptr},
    {"FarmPastTheSix", reader(SaveKeys::currentFarm("keycurrentfarm")), "keycurrentfarm", 6, 0,
     "saved \"keycurrentfarm\" is 6, above 5; read as 0"},
    {"LastFarm", reader(SaveKeys::unlockedFarm("keyunlockedfarm")), "keyunlockedfarm", 5, 5, nullptr},
    {"NegativeUpgradeLevel", reader(SaveKeys::upgradeLevel("upgradekeyEggGrowthSpeed")),
     "upgradekeyEggGrowthSpeed", -3, 0, "saved \"upgradekeyEggGrowthSpeed\" is -3, below 0; read as 0"},
    {"HighUpgradeLevel", reader(SaveKeys::upgradeLevel("upgradekeyEggGrowthSpeed")),
     "upgradekeyEggGrowthSpeed", 40, 40, nullptr},
    {"FourthEquipment", reader(SaveKeys::equipmentSelected("shopkeySheep")), "shopkeySheepselected", 4, 0,
     "saved \"shopkeySheepselected\" is 4, above 3; read as 0"},
    {"UnlockAreaState", reader(SaveKeys::unlockState("area3")), "area3", 2, 2, nullptr},
    {"UnlockAreaStateOfNoMeaning", reader(SaveKeys::unlockState("area3")), "area3", 7, 7, nullptr},
    {"AbsentRemainingPrice", reader(SaveKeys::unlockRemain("area3", 750)), "area3remain", {}, 750, nullptr},
    {"NegativeRemainingPrice", reader(SaveKeys::unlockRemain("area3", 750)), "area3remain", -20, 750,
     "saved \"area3remain\" is -20, below 0; read as 750"},
    {"RemainingPriceAboveThePrice", reader(SaveKeys::unlockRemain("area3", 750)), "area3remain", 900, 750,
     "saved \"area3remain\" is 900, above 750; read as 750"},
    {"AbsentGameSpeed", reader(SaveKeys::gameSpeed()), "gameSpeed", {}, 1.0f, nullptr},
    {"GameSpeed", reader(SaveKeys::gameSpeed()), "gameSpeed", 2.5f, 2.5f, nullptr},
    {"NegativeGameSpeed", reader(SaveKeys::gameSpeed()), "gameSpeed", -0.25f, 1.0f,
     "saved \"gameSpeed\" is -0.25, below 0; read as 1"},
    {"GameSpeedNotANumber", reader(SaveKeys::gameSpeed()), "gameSpeed", NAN, 1.0f,
     "saved \"gameSpeed\" is nan; read as 1"},
    {"GameSpeedAsWholeNumber", reader(SaveKeys::gameSpeed()), "gameSpeed", 2, 1.0f,
     "saved \"gameSpeed\" holds no number; read as 1"},
    {"AbsentDate", reader(SaveKeys::incomekey(2)), "incomekey2", {}, std::string(), nullptr},
    {"Date", reader(SaveKeys::incomekey(2)), "incomekey2", std::string("2026-03-01 09:00:00"),
     std::string("2026-03-01 09:00:00"), nullptr},
    {"DateAsNumber", reader(SaveKeys::dataquit()), "dataquit", 20260301, std::string(),
     "saved \"dataquit\" holds no text; read as absent"},
};

// GoogleTest requires the names of parameterised cases to be unique and made of letters, digits
// and underscores, which is why the what texts above are single words.
INSTANTIATE_TEST_SUITE_P(Catalogue, SaveKeysRead, ::testing::ValuesIn(kCases), testing::NamedByWhat());

TEST(SaveKeys, EachDamagedKeySaysSoOnce) {
    testing::HeadlessWorld w;
    // A flag may hold only 0 or 1, so 9 reads as 0, which is false. Three rounds make six damaged
    // reads, yet only two log lines.
    w.prefs().setInt("sfx", 9);
    w.prefs().setInt("music", 9);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(SaveKeys::readFlag(w.world(), SaveKeys::sfx()));
        EXPECT_FALSE(SaveKeys::readFlag(w.world(), SaveKeys::music()));
    }
    EXPECT_EQ(w.log().lines.size(), 2u) << "one line for each key";
}

TEST(SaveKeys, KeysArePrefixAndNumberWithNothingBetween) {
    EXPECT_EQ(SaveKeys::timestring(3).name, "timestring3");
    EXPECT_EQ(SaveKeys::passed(12).name, "passed12");
    EXPECT_EQ(SaveKeys::levelunlock(0).name, "levelunlock0");
    EXPECT_EQ(SaveKeys::equipmentOwned("shopkeyCrab", 2).name, "shopkeyCrab2");
    EXPECT_EQ(SaveKeys::missioncount(19).name, "missioncount19");
    // Here the fixed word follows the area's key. The price of 10 is the value's default and upper
    // limit and does not enter the name.
    EXPECT_EQ(SaveKeys::unlockRemain("WheatArea1", 10).name, "WheatArea1remain");
}

} // namespace
} // namespace farmstead
