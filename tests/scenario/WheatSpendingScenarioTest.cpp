// A new player's first spending on the wheat farm: the loop earns the first zone's price, the
// farmer stands in the zone until it is paid and the second field comes into view; more money
// pays the hut's zone; at the upgrade station a tap on a buy button raises a level and a tap
// on the hire button brings the harvest helper, who then harvests while the farmer stands still.
#include "core/RunStatistics.h"
#include "economy/MoneyManager.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/Joystick.h"
#include "engine/Ui.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionControl.h"
#include "player/Player.h"
#include "support/Playing.h"
#include "support/Tapping.h"
#include "tools/Autoplay.h"
#include "workers/Helper.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

class WheatSpending : public ::testing::Test {
protected:
    void SetUp() override {
        // A farm whose trucks have come: the missions bring them once the loop is learnt.
        w.prefs().setInt("missionkey", MissionControl::trucksAppearIndex);
        w.open("GameScene");
        w.world().screen() = {540, 960};
        w.frames(2);
        farm = &w.get<FarmManager>("/WheatFarm");
        farmer = farm->player.get();
        autoplay.setSpendingPolicy(nullptr); // the test spends, as the player would
    }
    // The loop played until the balance holds `amount`; the stick is let go after.
    bool earn(float amount) {
        const bool done = w.runUntil([&] { return money().currentMoney >= amount; }, 600,
                                     [&] { autoplay.drive(w.world()); });
        stick().setDeflection({0, 0});
        return done;
    }
    // Walks into the zone and stands there until it is paid.
    bool pay(UnlockArea& zone) {
        testing::Steering walk(w, *farmer, stick());
        if (!walk.walkTo(testing::centreOf(zone))) return false;
        stick().setDeflection({0, 0});
        return w.runUntil([&] { return zone.isPaidAll; }, 20);
    }
    MoneyManager& money() { return w.get<MoneyManager>("/GameManager"); }
    engine::Joystick& stick() { return w.get<engine::Joystick>("/Joystick"); }

    testing::HeadlessWorld w;
    FarmManager* farm = nullptr;
    Player* farmer = nullptr;
    Autoplay autoplay;
    testing::Finger finger{w};
};

TEST_F(WheatSpending, EarnPayTheFirstZonesBuyAnUpgradeAndHireTheHarvestHelper) {
    auto& zone1 = w.get<UnlockArea>("/WheatFarm/UnlockAreas/Zone1");
    auto& zone2 = w.get<UnlockArea>("/WheatFarm/UnlockAreas/Zone2");
    engine::SceneObject& field2 = w.find("/WheatFarm/Fields/Field2");
    ASSERT_TRUE(zone1.object().isActiveInTree()) << "a fresh farm offers its first zone";
    EXPECT_FALSE(zone2.object().isActiveInTree());
    EXPECT_FALSE(field2.isActiveInTree());
    const auto ripePlots = [&] {
        int n = 0;
        for (auto& plot : farm->allFields)
            if (plot && plot->object().isActiveInTree()) ++n;
        return n;
    };
    const int plotsBefore = ripePlots();

    // The first zone: the loop earns its price, standing in it pays it, the field appears.
    ASSERT_TRUE(earn(static_cast<float>(zone1.TotalUnlockCost)));
    const float before = money().currentMoney;
    ASSERT_TRUE(pay(zone1));
    EXPECT_FLOAT_EQ(money().currentMoney, before - static_cast<float>(zone1.TotalUnlockCost));
    EXPECT_EQ(w.prefs().getInt("wheatzone1", 0), 2);
    w.seconds(3); // the reveal plays out
    EXPECT_TRUE(field2.isActiveInTree()) << "the paid zone shows the second field";
    EXPECT_GT(ripePlots(), plotsBefore);
    EXPECT_FALSE(zone1.object().isActiveInTree()) << "a paid zone leaves the ground";
    EXPECT_TRUE(zone2.object().isActiveInTree()) << "and offers the next";

    // The hut's zone, which the harvest helper needs, then the upgrade station.
    auto& room = w.get<UpgradeRoom>("/WheatFarm/UpgradeRoom");
    const int speedPrice = room.PlayerSpeed_Prices[0];
    ASSERT_TRUE(earn(static_cast<float>(zone2.TotalUnlockCost + speedPrice + room.Helper1Price)));
    ASSERT_TRUE(pay(zone2));
    w.seconds(3);

    engine::SceneObject& menu = w.find("/Canvas/WheatUpgradeMenu");
    testing::Steering walk(w, *farmer, stick());
    ASSERT_TRUE(walk.walkTo(testing::centreOf(room)));
    stick().setDeflection({0, 0});
    ASSERT_TRUE(w.runUntil([&] { return menu.activeFlag(); }, 2)) << "the menu opens after the dwell";
    const float atMenu = money().currentMoney;
    finger.tap("/Canvas/WheatUpgradeMenu/PlayerSpeed/Buy");
    EXPECT_EQ(room.CheckUpgradeLv(room.GetKey(FarmUpgradeType::Player)), 1);
    finger.tap("/Canvas/WheatUpgradeMenu/Helper/Locked/Hire");
    EXPECT_EQ(room.CheckUpgradeLv(room.GetKey(FarmUpgradeType::UnlockHelper)), 1);
    EXPECT_FLOAT_EQ(money().currentMoney, atMenu - static_cast<float>(speedPrice + room.Helper1Price));
    EXPECT_TRUE(w.find("/Canvas/WheatUpgradeMenu/Helper/Unlocked").activeFlag())
        << "the hired helper's row shows its own level";

    // Closing the menu and stepping off applies what was bought: the helper comes out.
    finger.tap(vec2{540, 40});
    EXPECT_FALSE(menu.activeFlag());
    ASSERT_TRUE(walk.holdUntil(
        {0, 1}, [&](vec3) { return !room.isInContact; }, 5));
    stick().setDeflection({0, 0});
    ASSERT_TRUE(farm->helper);
    ASSERT_TRUE(w.runUntil([&] { return farm->helper->object().isActiveInTree(); }, 10));

    // The farmer stands; the helper's harvests are counted as the farmer's would be.
    const vec3 standing = farmer->transform().position();
    const int harvests = RunStatistics::of(w.world()).harvests();
    EXPECT_TRUE(w.runUntil([&] { return RunStatistics::of(w.world()).harvests() > harvests; }, 30))
        << "the helper harvests a plot";
    EXPECT_EQ(farmer->transform().position(), standing);
}

} // namespace
} // namespace farmstead
