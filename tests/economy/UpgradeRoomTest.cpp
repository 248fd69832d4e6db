// The wheat farm's upgrade station and its menu as the game scene lays them out: what a
// fresh farm shows, prices from the tables and past their end, the balance deciding which
// buttons can be pressed, purchases stored at once and applied to the farm once as the menu
// closes, the helpers' hire rows behind their required areas, damaged saved levels, and the
// station refused by the content without its farm or with a short table.
#include "economy/UpgradeRoom.h"
#include "core/DataManager.h"
#include "economy/MoneyManager.h"
#include "economy/UnlockArea.h"
#include "engine/ClipPlayer.h"
#include "engine/Ui.h"
#include "farm/FarmManager.h"
#include "player/Player.h"
#include "support/HeadlessWorld.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace farmstead {
namespace {

using K = FarmUpgradeType;

// Each test gets its own world, but no scene is loaded until it calls open(). That lets a test
// store prefs before the scene is opened, as the hiring test does with the paid zone. The three
// pointers stay null until then, so setBalance() and level() must come after open(). They point at
// components inside w and are not owned here.
class UpgradeStation : public ::testing::Test {
protected:
    void open() {
        w.open("GameScene");
        w.frames(2);
        room = &w.get<UpgradeRoom>("/WheatFarm/UpgradeRoom");
        farm = &w.get<FarmManager>("/WheatFarm");
        money = &w.get<MoneyManager>("/GameManager");
    }
    // Assigns the field directly, so the tests follow it with ShowUpgradeMenu() or MenuUpdate()
    // when the buttons are to reflect the new balance.
    void setBalance(float amount) { money->currentMoney = amount; }
    engine::TextLabel& label(const std::string& path) {
        return w.get<engine::TextLabel>("/Canvas/WheatUpgradeMenu/" + path);
    }
    engine::Button& button(const std::string& path) {
        return w.get<engine::Button>("/Canvas/WheatUpgradeMenu/" + path);
    }
    // Asks about the whole chain of parents, so a row counts as hidden while its section or the
    // menu itself is inactive. The menu has to be open before a true answer is possible.
    bool shown(const std::string& path) {
        return w.find("/Canvas/WheatUpgradeMenu/" + path).isActiveInTree();
    }
    // Gives the stored level, which counts from 0. The labels show one more, so a stored 2 reads
    // "Lv. 3".
    int level(K kind) { return room->CheckUpgradeLv(room->GetKey(kind)); }
    // Looks at direct children only. Callers compare a count from before with one from after, so
    // effects already on the object do not matter.
    static int sparklesOn(engine::Component& c) {
        int n = 0;
        for (engine::Transform* child : c.transform().children())
            if (child->object().getComponent<engine::ParticleEffect>()) ++n;
        return n;
    }

    testing::HeadlessWorld w;
    UpgradeRoom* room = nullptr;
    FarmManager* farm = nullptr;
    MoneyManager* money = nullptr;
};

// The rows of the menu that sell levels: where they sit and the table each reads.
struct Row {
    // Relative to the menu; the tests append parts such as "/Level" or "/Buy/Price" to it.
    const char* path;
    K kind;
    // A pointer to member, since the rows are built before any station exists. It is resolved with
    // room->*row.table once open() has run.
    std::vector<int> UpgradeRoom::*table;
};
// The growth row takes its prices from RebornTime_Prices; the other tables carry the name of their
// row.
const Row kRows[] = {
    {"PlayerSpeed", K::Player, &UpgradeRoom::PlayerSpeed_Prices},
    {"PlayerCapacity", K::PlayerCapacity, &UpgradeRoom::PlayerCapacity_Prices},
    {"GrowthSpeed", K::GrowthSpeed, &UpgradeRoom::RebornTime_Prices},
    {"ProductPrice", K::ProductPrice, &UpgradeRoom::ProductPrice_Prices},
};

TEST_F(UpgradeStation, AFreshFarmShowsLevelOneTheFirstPricesAndBothHires) {
    open();
    setBalance(0);
    room->ShowUpgradeMenu();
    EXPECT_TRUE(w.find("/Canvas/WheatUpgradeMenu").activeFlag());
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(label(std::string(row.path) + "/Level").text, "Lv. 1");
        EXPECT_EQ(label(std::string(row.path) + "/Buy/Price").text,
                  DataManager::MoneyFormatting((room->*row.table)[0]));
    }
    // The hire prices are filled in even while the cover hides the hire button, so the text can be
    // read although shown() is false for it.
    EXPECT_EQ(label("Helper/Locked/Hire/Price").text, DataManager::MoneyFormatting(room->Helper1Price));
    EXPECT_EQ(label("Helper2/Locked/Hire/Price").text, DataManager::MoneyFormatting(room->Helper2Price));
    EXPECT_FALSE(shown("Helper/Locked/Hire"));
    EXPECT_TRUE(shown("Helper/Locked/LockCover")) << "the helper waits for the zone of its hut";
    EXPECT_TRUE(shown("Helper2/Locked/LockCover")) << "the carrier waits for the zone of its shed";
    EXPECT_FALSE(shown("Helper/Unlocked"));
    EXPECT_FALSE(shown("Helper2/Unlocked"));
    EXPECT_EQ(label("GrowthSpeed/Value").text, "(" + std::to_string(farm->GetGrowthSpeed(0)) + "sec)");
    // Spelled out rather than read from the farm, so a change to the starting price or to the
    // one-decimal format fails here.
    EXPECT_EQ(label("ProductPrice/Value").text, "($5.0)");
    EXPECT_EQ(w.analytics().ofKind("menu_open").back()["menu"], "Upgrade: Wheat");
}

TEST_F(UpgradeStation, TheBalanceDecidesWhichButtonsCanBePressed) {
    open();
    const int price = room->PlayerSpeed_Prices[0];
    struct Case {
        float balance;
        bool interactable;
        engine::Color colour;
    };
    // A balance equal to the price is enough, and half a unit less is not. With a price of 100,
    // 99.5 must be refused, so the comparison may not round the balance to 100. The last case must
    // be one that dims the button, because the press after the loop relies on its balance of 0.
    const Case cases[] = {
        {static_cast<float>(price), true, {0.18f, 0.6f, 0.0f, 1.0f}},
        {static_cast<float>(price) - 0.5f, false, {0.2f, 0.2f, 0.2f, 1.0f}},
        {0.0f, false, {0.2f, 0.2f, 0.2f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        setBalance(c.balance);
        room->MenuUpdate();
        EXPECT_EQ(button("PlayerSpeed/Buy").interactable, c.interactable);
        EXPECT_EQ(label("PlayerSpeed/Buy/Price").color, c.colour);
    }
    // The dimmed button buys nothing when pressed.
    room->ShowUpgradeMenu();
    EXPECT_FALSE(button("PlayerSpeed/Buy").press());
    EXPECT_EQ(level(K::Player), 0);
}

TEST_F(UpgradeStation, PurchasesOfAVisitAreAppliedOnceAsTheMenuCloses) {
    open();
    setBalance(10000);
    room->ShowUpgradeMenu();
    std::vector<K> upgraded, unlocked;
    room->onUpgrade.add([&](K k) { upgraded.push_back(k); });
    room->onHelperUnlock.add([&](K k) { unlocked.push_back(k); });
    const float before = money->currentMoney;
    // The second speed purchase costs the next entry of the table, so the sum expected below needs
    // both entries.
    const int speed0 = room->PlayerSpeed_Prices[0], speed1 = room->PlayerSpeed_Prices[1];
    const int capacity0 = room->PlayerCapacity_Prices[0];
    ASSERT_TRUE(button("PlayerSpeed/Buy").press());
    ASSERT_TRUE(button("PlayerSpeed/Buy").press());
    ASSERT_TRUE(button("PlayerCapacity/Buy").press());

    EXPECT_EQ(level(K::Player), 2);
    EXPECT_EQ(level(K::PlayerCapacity), 1);
    EXPECT_EQ(label("PlayerSpeed/Level").text, "Lv. 3");
    EXPECT_FLOAT_EQ(money->currentMoney, before - static_cast<float>(speed0 + speed1 + capacity0));
    EXPECT_EQ(upgraded, (std::vector<K>{K::Player, K::Player, K::PlayerCapacity}));
    // onHelperUnlock is raised for these plain level purchases too, not just for hires, so a
    // listener has to look at the kind it receives.
    EXPECT_EQ(unlocked, upgraded);
    // The last purchase was of capacity, yet the value is Player: the visit's work is held as one
    // value, not as a list with an entry per purchase.
    EXPECT_EQ(room->pendingUpgrade, PendingUpgrade::Player);
    EXPECT_EQ(farm->playerSpeedLv, 0) << "the farm changes only when the menu closes";
    const auto upgrades = w.analytics().ofKind("item_upgraded");
    // Stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(upgrades.size(), 3u);
    EXPECT_EQ(upgrades[1]["item"], "Wheat_Player_Speed");
    // The report carries the stored level after the purchase, so the second speed purchase says 2
    // while the label says 3.
    EXPECT_EQ(upgrades[1]["level"], 2);
    EXPECT_EQ(upgrades[2]["item"], "Wheat_Player_Capacity");

    const int sparklesBefore = sparklesOn(*farm->player);
    button("CloseButton").press();
    EXPECT_FALSE(w.find("/Canvas/WheatUpgradeMenu").activeFlag());
    EXPECT_EQ(farm->playerSpeedLv, 2);
    EXPECT_EQ(farm->playerCapacityLv, 1);
    EXPECT_EQ(room->pendingUpgrade, PendingUpgrade::None);
    EXPECT_EQ(w.analytics().ofKind("menu_close").back()["menu"], "Upgrade: Wheat");
    // One tour over the farmer: one sparkle on it when the camera arrives.
    w.seconds(4);
    // Applying the three purchases one by one would add 3 sparkles, and applying none would add 0.
    EXPECT_EQ(sparklesOn(*farm->player) - sparklesBefore, 1) << "ExecuteUpgrade ran once for the visit";
}

TEST_F(UpgradeStation, HiringAHelperSwapsItsSectionToItsSpeedRow) {
    // The zone of the helper's hut is paid, so the helper may be hired.
    w.prefs().setInt("wheatzone2", 2);
    open();
    // Exactly the price of the hire, so nothing is left afterwards and the new speed row must come
    // up dimmed.
    setBalance(static_cast<float>(room->Helper1Price));
    room->ShowUpgradeMenu();
    ASSERT_TRUE(button("Helper/Locked/Hire").press());
    // A hire is stored as a level going from 0 to 1 under its own kind. The helper's speed has a
    // separate level, still 0, which is why its row reads "Lv. 1".
    EXPECT_EQ(level(K::UnlockHelper), 1);
    EXPECT_EQ(room->pendingUpgrade, PendingUpgrade::Helper);
    EXPECT_FALSE(shown("Helper/Locked"));
    EXPECT_TRUE(shown("Helper/Unlocked"));
    EXPECT_EQ(label("Helper/Unlocked/Level").text, "Lv. 1");
    EXPECT_EQ(label("Helper/Unlocked/Buy/Price").text,
              DataManager::MoneyFormatting(room->HelperSpeed_Prices[0]));
    EXPECT_FALSE(button("Helper/Unlocked/Buy").interactable) << "the hire took the whole balance";
    // Hires are reported as items obtained with an amount, unlike level purchases, which are
    // reported as upgrades.
    const auto obtained = w.analytics().ofKind("item_obtained");
    ASSERT_EQ(obtained.size(), 1u);
    EXPECT_EQ(obtained[0]["item"], "Wheat_Unlock_Helper_1");
    EXPECT_EQ(obtained[0]["amount"], 1);
}

TEST_F(UpgradeStation, AHelperWaitsBehindItsCoverUntilItsAreaIsPaid) {
    open();
    engine::SceneObject& zone = w.world().createObject("Zone");
    UnlockArea& area = zone.addComponent<UnlockArea>();
    // The key under which the area's state is saved; the loop writes its states there.
    area.objKey = "zoneForHelper";
    room->helper2RequiredUnlock = area;
    struct Case {
        int savedState;
        bool covered;
    };
    // Just the saved state 2 lifts the cover. The 7 shows that the check is for that exact value
    // and not for "2 or more".
    for (const Case c : {Case{0, true}, Case{1, true}, Case{7, true}, Case{2, false}}) {
        SCOPED_TRACE(c.savedState);
        w.prefs().setInt("zoneForHelper", c.savedState);
        room->ShowUpgradeMenu();
        EXPECT_EQ(shown("Helper2/Locked/LockCover"), c.covered);
        EXPECT_EQ(shown("Helper2/Locked/Hire"), !c.covered);
    }
}

TEST_F(UpgradeStation, LevelsAreReadUnderTheFarmsOwnKeyAndTypeWhenEitherChanges) {
    open();
    struct Case {
        const char* key;
        ProductionType type;
    };
    // The steps change the key alone, then the type alone, then both back, so a key kept from an
    // earlier case is caught.
    const Case cases[] = {{"upgradekey", ProductionType::Wheat},
                          {"spare", ProductionType::Wheat},
                          {"spare", ProductionType::Fish},
                          {"upgradekey", ProductionType::Wheat}};
    // Runs on through all cases, so the writes store 2, 3, 4 and so on. A level read from another
    // kind's key, or left from an earlier case, cannot match by chance.
    int saved = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + productionTypeName(c.type));
        room->upgradekey = c.key;
        room->productionType = c.type;
        // Casting the index needs the enum's values to run from 0 without gaps.
        for (int i = 0; i < kFarmUpgradeTypeCount; ++i) {
            const auto kind = static_cast<K>(i);
            // The parts are joined without a separator, giving for example
            // "upgradekeyWheatPlayer". Changing this form would leave levels saved under the old
            // keys unread.
            const std::string expected =
                std::string(c.key) + productionTypeName(c.type) + farmUpgradeTypeName(kind);
            EXPECT_EQ(room->GetKey(kind), expected);
            w.prefs().setInt(expected, ++saved);
            EXPECT_EQ(level(kind), saved);
        }
    }
}

TEST_F(UpgradeStation, PricesPastTheTableGrowByTheMargin) {
    open();
    struct Case {
        int level;
        int price;
    };
    for (const Row& row : kRows) {
        const std::vector<int>& t = room->*row.table;
        // All four margins get the same value, so one set of expected prices serves whichever row
        // is tested.
        room->MarginPrice_Player = room->MarginPrice_PlayerCapacity = room->MarginPrice_GrowthSpeed =
            room->MarginPrice_ProductPrice = 37;
        // With ten entries, level 9 is the last one priced from the table. Level 10 costs the last
        // entry plus one margin, and level 15 costs it plus 15 - 10 + 1 = 6 margins, here 222
        // more.
        for (const Case c :
             {Case{0, t[0]}, Case{9, t[9]}, Case{10, t.back() + 37}, Case{15, t.back() + 6 * 37}}) {
            SCOPED_TRACE(std::string(row.path) + " level " + std::to_string(c.level));
            EXPECT_EQ(room->GetPricefor(row.kind, c.level), c.price);
        }
    }
    EXPECT_EQ(room->GetPricefor(K::UnlockHelper, 3), 1000) << "hires are not priced from a table";
}

TEST_F(UpgradeStation, DamagedSavedLevelsNeverReadPastATable) {
    struct Case {
        int saved;
        const char* shown;
        int priceIndex; // into the table, or -1 for the margin's end of the range
    };
    // A negative level counts as 0. For INT_MAX the label shows one more than an int can hold, so
    // that addition must be done in a wider type, and the price stops at INT_MAX instead of
    // overflowing.
    const Case cases[] = {{-5, "Lv. 1", 0}, {9, "Lv. 10", 9}, {INT_MAX, "Lv. 2147483648", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        testing::HeadlessWorld fresh;
        fresh.prefs().setInt("upgradekeyWheatPlayer", c.saved);
        fresh.open("GameScene");
        fresh.frames(2);
        auto& station = fresh.get<UpgradeRoom>("/WheatFarm/UpgradeRoom");
        // More than INT_MAX, about 2.147e9, so even the capped price is covered and the purchase
        // below is not turned down for lack of money.
        fresh.get<MoneyManager>("/GameManager").currentMoney = 3e9f;
        station.ShowUpgradeMenu();
        EXPECT_EQ(fresh.get<engine::TextLabel>("/Canvas/WheatUpgradeMenu/PlayerSpeed/Level").text, c.shown);
        const int expected =
            c.priceIndex >= 0 ? station.PlayerSpeed_Prices[static_cast<std::size_t>(c.priceIndex)] : INT_MAX;
        EXPECT_EQ(station.price_playerSpeed, expected);
        // A purchase at the top of the range neither wraps the level nor costs a wild amount.
        station.BtnPurchasePressed(0);
        // Allows the level to rise or stay but not to fall. For INT_MAX that leaves INT_MAX as the
        // one passing value, since a wrapped level would be negative; for -5 the floor is 0.
        EXPECT_GE(station.CheckUpgradeLv(station.GetKey(K::Player)), std::max(c.saved, 0));
    }
}

TEST_F(UpgradeStation, APurchaseTheBalanceNoLongerCoversBuysNothing) {
    open();
    setBalance(static_cast<float>(room->PlayerSpeed_Prices[0]));
    room->ShowUpgradeMenu();
    setBalance(1);
    // Calls the handler directly instead of pressing the button, so the handler's own check of the
    // balance is what has to refuse.
    room->BtnPurchasePressed(0);
    EXPECT_EQ(level(K::Player), 0);
    EXPECT_FLOAT_EQ(money->currentMoney, 1);
    EXPECT_FALSE(button("PlayerSpeed/Buy").interactable) << "the menu shows the balance it found";
    // Numbers that belong to no row must be ignored, whether too large or negative.
    room->BtnPurchasePressed(42);
    room->BtnPurchasePressed(-1);
    EXPECT_FLOAT_EQ(money->currentMoney, 1);
}

TEST(UpgradeStationContent, RefusedWithoutItsFarmOrWithAShortTable) {
    struct Case {
        const char* label;
        // JSON that replaces the named fields of the station in the fixture's farm scene.
        std::string fields;
        std::string needle;
    };
    const Case cases[] = {
        {"no farm", R"({"farmManager": null})", "field 'farmManager': an upgrade station needs its farm"},
        {"short table", R"({"RebornTime_Prices": [1, 2, 3, 4, 5, 6, 7, 8, 9]})",
         "field 'RebornTime_Prices': a level table needs 10 entries"},
        {"no table", R"({"Helper2Capacity_Prices": null})", "field 'Helper2Capacity_Prices'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Built anew for each case, so one case's broken field does not carry over and cause the
        // next one's refusal.
        testing::SceneFixture scene("farm");
        scene.set("/Farm/Upgrades", "UpgradeRoom", c.fields);
        testing::HeadlessWorld w;
        EXPECT_FALSE(w.openFixture(scene));
        const std::string& error = w.world().contentError();
        EXPECT_NE(error.find(c.needle), std::string::npos) << error;
        // The message must also name the object, so that the faulty station can be found in the
        // scene.
        EXPECT_NE(error.find("/Farm/Upgrades"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

} // namespace
} // namespace farmstead
