// A player on a fresh wheat farm with money to spend walks onto the upgrade station's ring,
// waits for the menu, taps a buy button, taps beside the menu to close it and walks off: the
// farmer is faster from then on, and the menu opens again only on a new visit.
#include "economy/MoneyManager.h"
#include "economy/UpgradeRoom.h"
#include "engine/Joystick.h"
#include "engine/Ui.h"
#include "farm/FarmManager.h"
#include "player/Player.h"
#include "support/Playing.h"
#include "support/Tapping.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec2;

TEST(UpgradeStationScenario, BuyFarmerSpeedThroughTheMenuAndWalkOnFaster) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    w.world().screen() = {540, 960};
    w.frames(2);
    auto& farm = w.get<FarmManager>("/WheatFarm");
    auto& room = w.get<UpgradeRoom>("/WheatFarm/UpgradeRoom");
    auto& stick = w.get<engine::Joystick>("/Joystick");
    auto& money = w.get<MoneyManager>("/GameManager");
    Player& farmer = *farm.player;
    engine::SceneObject& menu = w.find("/Canvas/WheatUpgradeMenu");
    money.currentMoney = 1000;
    testing::Finger finger(w);
    const float speedBefore = farmer.speed;
    testing::Steering walk(w, farmer, stick);

    // Into the ring, letting go of the stick as soon as the ring lights up.
    const engine::vec3 ring = testing::centreOf(room);
    ASSERT_TRUE(w.runUntil([&] { return room.isInContact; }, 15,
                           [&] {
                               engine::vec3 d = ring - farmer.transform().position();
                               d.y = 0;
                               stick.setDeflection(Autoplay::stickFor(d, farmer.cameraAngle));
                           }));
    stick.setDeflection({0, 0});
    EXPECT_EQ(room.CircleAni->current(), "GreyAreaOnAni");
    w.seconds(0.5);
    EXPECT_FALSE(menu.activeFlag()) << "the menu waits 0.7 s of standing";
    ASSERT_TRUE(w.runUntil([&] { return menu.activeFlag(); }, 0.5));
    EXPECT_EQ(engine::topOpenPanel(w.world()), menu.getComponent<engine::Panel>());

    auto& buy = w.get<engine::Button>("/Canvas/WheatUpgradeMenu/PlayerSpeed/Buy");
    finger.tap(buy);
    EXPECT_EQ(room.CheckUpgradeLv(room.GetKey(FarmUpgradeType::Player)), 1);
    EXPECT_FLOAT_EQ(money.currentMoney, 1000.0f - static_cast<float>(room.PlayerSpeed_Prices[0]));
    EXPECT_FLOAT_EQ(farmer.speed, speedBefore) << "nothing changes while the menu is open";

    finger.tap(vec2{540, 40}); // beside the menu, at the bottom of the screen
    EXPECT_FALSE(menu.activeFlag());
    EXPECT_EQ(farm.playerSpeedLv, 1);
    EXPECT_GT(farmer.speed, speedBefore);
    w.seconds(2);
    EXPECT_FALSE(menu.activeFlag()) << "standing on after closing does not reopen it";

    ASSERT_TRUE(walk.holdUntil(
        {0, 1}, [&](engine::vec3) { return !room.isInContact && room.farmerVolumesInside == 0; }, 5));
    EXPECT_EQ(room.CircleAni->current(), "GreyAreaOffAni");
    ASSERT_TRUE(walk.walkTo(testing::centreOf(room)));
    EXPECT_TRUE(w.runUntil([&] { return menu.activeFlag(); }, 1.5)) << "a new visit opens it again";
    EXPECT_EQ(w.get<engine::TextLabel>("/Canvas/WheatUpgradeMenu/PlayerSpeed/Level").text, "Lv. 2");
}

} // namespace
} // namespace farmstead
