// A new player led by the missions: from a fresh game the first three missions (harvest, load
// bales, harvest more) are passed by playing the loop, each reward is tapped where the button
// shows, and with the third reward the trucks drive onto the farm, which had none until then.
#include "economy/MoneyManager.h"
#include "engine/Joystick.h"
#include "engine/Ui.h"
#include "farm/FarmManager.h"
#include "missions/MissionContentControl.h"
#include "missions/MissionControl.h"
#include "selling/TruckControl.h"
#include "selling/TruckManager.h"
#include "support/HeadlessWorld.h"
#include "support/Tapping.h"
#include "tools/Autoplay.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

TEST(MissionScenario, TheFirstThreeMissionsArePlayedTheirRewardsTappedAndTheTrucksArrive) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    w.world().screen() = {540, 960};
    w.frames(2);
    auto& missions = w.get<MissionControl>("/Canvas/Missions");
    auto& money = w.get<MoneyManager>("/GameManager");
    auto& trucks = w.get<TruckManager>("/WheatFarm/TruckLine");
    testing::Finger finger(w);
    Autoplay autoplay;
    autoplay.setSpendingPolicy(nullptr);

    ASSERT_NE(missions.currentMission(), nullptr) << "a fresh game shows its first mission";
    EXPECT_FALSE(trucks.object().isActiveInTree()) << "no trucks before their mission";
    for (int passed = 0; passed < 3; ++passed) {
        const MissionContentControl* mission = missions.currentMission();
        ASSERT_NE(mission, nullptr) << "mission " << passed + 1;
        EXPECT_EQ(mission->object().name, "Mission0" + std::to_string(passed + 1));
        EXPECT_FALSE(trucks.object().isActiveInTree()) << "the first missions need no trucks";
        ASSERT_TRUE(
            w.runUntil([&] { return missions.rewardShown(); }, 120, [&] { autoplay.drive(w.world()); }))
            << "mission " << passed + 1 << " is reached by playing";
        w.get<engine::Joystick>("/Joystick").setDeflection({0, 0});
        EXPECT_EQ(w.prefs().getInt("missionkey", 0), passed + 1);
        if (passed == 0) {
            w.seconds(1.1);
            EXPECT_TRUE(missions.handObj->activeFlag()) << "the hand points at the first reward";
        }

        // The player taps the reward button where it is drawn.
        const float before = money.currentMoney;
        finger.tap(*missions.rewardButton);
        EXPECT_FALSE(missions.rewardShown());
        EXPECT_FALSE(missions.handObj->activeFlag());
        w.seconds(2.5); // the coins land, the next mission comes
        EXPECT_FLOAT_EQ(money.currentMoney - before, static_cast<float>(missions.currentRewardAmount))
            << "the reward of mission " << passed + 1;
    }
    EXPECT_EQ(missions.currentMissionIndex, MissionControl::trucksAppearIndex);
    EXPECT_TRUE(trucks.object().isActiveInTree()) << "the truck line comes with its mission";
    EXPECT_TRUE(w.runUntil([&] { return !trucks.object().findAllInTree<TruckControl>().empty(); }, 10))
        << "and trucks drive in";
}

} // namespace
} // namespace farmstead
