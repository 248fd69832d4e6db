// The showcase zones as shipped on the farms, walked into with the joystick: with --creative the
// wheat zone's big button buys and selects the next cutter at each tap, and the crab zone takes
// its next step the moment the farmer walks in; without the switch no zone is there to meet.
#include "economy/MoneyManager.h"
#include "economy/ShopRoom.h"
#include "engine/Joystick.h"
#include "farm/FarmManager.h"
#include "player/Player.h"
#include "support/HeadlessWorld.h"
#include "support/Playing.h"
#include "support/Tapping.h"
#include "tools/CreativeControl_1_Wheat.h"
#include "tools/CreativeControl_2_Sheep.h"
#include "tools/CreativeControl_3_Crab.h"
#include "tools/CreativeControl_4_Fishing.h"
#include "tools/CreativeControl_5_Tomato.h"
#include "tools/ToolSwitches.h"

#include <gtest/gtest.h>

#include <string>

namespace farmstead {
namespace {

using engine::vec3;

// In the farm buttons' order.
constexpr int kWheatFarm = 0;
constexpr int kFishFarm = 1;
constexpr int kSheepFarm = 2;
constexpr int kCrabFarm = 3;
// Index 4 is skipped because no test here opens that farm.
constexpr int kTomatoFarm = 5;

// Each test gets its own world and calls openFarm() first; until then the three pointers are null.
// What they point to belongs to the scene in w.
class ShowcaseZone : public ::testing::Test {
protected:
    // The switch and the save keys are set before the scene opens, so it starts with them. The
    // function returns void because the ASSERT macros require it, and a failed one leaves only
    // this function.
    void openFarm(const std::string& farmName, int farmIndex, bool creative) {
        w.world().gameService<ToolSwitches>().creative = creative;
        w.prefs().setInt("keyunlockedfarm", farmIndex);
        w.prefs().setInt("keycurrentfarm", farmIndex);
        w.open("GameScene");
        w.world().screen() = {540, 960};
        w.frames(2);
        farm = &w.get<FarmManager>("/" + farmName);
        farmer = farm->player.get();
        ASSERT_NE(farmer, nullptr);
        // findPath gives a pointer that can be tested for null, and it finds the zone even when it
        // is hidden, which the test without the switch relies on.
        zone = w.world().activeScene().findPath("/" + farmName + "/Showcase");
        ASSERT_NE(zone, nullptr) << "every farm carries its zone";
    }
    bool walkTo(vec3 p) {
        testing::Steering steer(w, *farmer, w.get<engine::Joystick>("/Joystick"));
        return steer.walkTo(p);
    }
    testing::HeadlessWorld w;
    FarmManager* farm = nullptr;
    Player* farmer = nullptr;
    engine::SceneObject* zone = nullptr;
};

TEST_F(ShowcaseZone, TheWheatZonesButtonBuysAndSelectsTheNextCutterAtEachTap) {
    openFarm("WheatFarm", kWheatFarm, true);
    auto* control = zone->getComponent<CreativeControl_1_Wheat>();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(zone->isActiveInTree());
    ASSERT_TRUE(control->MenuCanvas);
    EXPECT_FALSE(control->MenuCanvas->isActiveInTree()) << "the button waits for the farmer";
    // Enough money that the price of a cutter cannot decide the outcome of a tap.
    w.get<MoneyManager>("/GameManager").AddMoney(1e6f);
    ShopRoom& shop = *farm->shopRoom;
    // The button must work on the farm's own shop, since the checks below read that one.
    ASSERT_EQ(control->shopRoom.get(), &shop);

    ASSERT_TRUE(walkTo(zone->transform().position()));
    w.frames(2);
    ASSERT_TRUE(control->MenuCanvas->isActiveInTree()) << "walking in shows the big button";
    testing::Finger finger(w);
    for (int step = 1; step <= 3; ++step) {
        // Read anew at each step, so every tap must add its own 20; after three taps the farmer is
        // 60 faster than at the start.
        const float before = farmer->orignalSpeed;
        finger.tap(w.find("/WheatFarm/Showcase/Button/Frame"));
        EXPECT_EQ(shop.CheckUnlockedEquipmentLv(shop.GetKey(), step), 1) << "step " << step;
        EXPECT_EQ(shop.CheckSelectedEquipmentLv(shop.GetKey()), step) << "step " << step;
        EXPECT_EQ(farmer->orignalSpeed, before + 20.0f) << "step " << step;
        // The pause also follows the third tap, which gives the button time to go before the last
        // check.
        w.seconds(0.4);
    }
    EXPECT_FALSE(control->MenuCanvas->isActiveInTree()) << "past the third step the button goes";
}

TEST_F(ShowcaseZone, TheCrabZoneTakesItsNextStepAtEachWalkIn) {
    openFarm("CrabFarm", kCrabFarm, true);
    auto* control = zone->getComponent<CreativeControl_3_Crab>();
    ASSERT_NE(control, nullptr);
    w.get<MoneyManager>("/GameManager").AddMoney(1e6f);
    ShopRoom& shop = *farm->shopRoom;
    const vec3 inside = zone->transform().position();

    ASSERT_TRUE(walkTo(inside));
    w.frames(2);
    // equipLv runs one ahead of the shop: it is 2 while the selected equipment is level 1, so it
    // names the step that comes next.
    EXPECT_EQ(control->equipLv, 2);
    EXPECT_EQ(shop.CheckSelectedEquipmentLv(shop.GetKey()), 1) << "the first net, at once";
    EXPECT_EQ(farmer->orignalSpeed, 85.0f);

    // A step is taken on entering, so the farmer has to leave the zone before it can walk in
    // again. The 3.5 must carry it out of the trigger.
    ASSERT_TRUE(walkTo(inside + vec3(0, 0, 3.5f)));
    w.frames(2);
    EXPECT_EQ(control->equipLv, 2) << "leaving takes no step";
    ASSERT_TRUE(walkTo(inside));
    w.frames(2);
    EXPECT_EQ(control->equipLv, 3) << "the helpers' step";
}

TEST_F(ShowcaseZone, WithoutTheSwitchTheWheatZoneIsHiddenAndInert) {
    openFarm("WheatFarm", kWheatFarm, false);
    // With a full purse, the lack of a purchase below cannot come from a lack of money.
    w.get<MoneyManager>("/GameManager").AddMoney(1e6f);
    EXPECT_FALSE(zone->activeFlag()) << "hidden, with its ring and trigger";
    const float speed = farmer->orignalSpeed;
    ShopRoom& shop = *farm->shopRoom;
    // The walk goes to the same spot that shows the button in the first test, so only the switch
    // differs.
    ASSERT_TRUE(walkTo(zone->transform().position()));
    w.frames(2);
    EXPECT_FALSE(zone->getComponent<CreativeControl_1_Wheat>()->isOpen);
    EXPECT_EQ(shop.CheckUnlockedEquipmentLv(shop.GetKey(), 1), 0) << "nothing bought";
    EXPECT_EQ(farmer->orignalSpeed, speed) << "the farmer keeps its own speed";
}

// Each farm, opened as the current one, shows its zone only to a run with the switch.
TEST(ShowcaseZones, EachFarmCarriesAZoneThatOnlyTheSwitchShows) {
    const struct {
        const char* farm;
        int index;
    } farms[] = {{"WheatFarm", kWheatFarm},
                 {"SheepFarm", kSheepFarm},
                 {"CrabFarm", kCrabFarm},
                 {"FishFarm", kFishFarm},
                 {"TomatoFarm", kTomatoFarm}};
    for (const auto& f : farms)
        for (bool creative : {false, true}) {
            // A new world for each of the ten runs, five farms with and without the switch, so
            // neither save nor scene carries over from one to the next.
            testing::HeadlessWorld w;
            w.world().gameService<ToolSwitches>().creative = creative;
            w.prefs().setInt("keyunlockedfarm", f.index);
            w.prefs().setInt("keycurrentfarm", f.index);
            w.open("GameScene");
            w.frames(2);
            // The farm itself must be showing first. Under a hidden farm the zone would be
            // inactive as well, and the run without the switch would pass for the wrong reason.
            ASSERT_TRUE(w.find(std::string("/") + f.farm).isActiveInTree()) << f.farm;
            engine::SceneObject& z = w.find(std::string("/") + f.farm + "/Showcase");
            EXPECT_EQ(z.isActiveInTree(), creative)
                << f.farm << (creative ? " with" : " without") << " the switch";
        }
}

} // namespace
} // namespace farmstead
