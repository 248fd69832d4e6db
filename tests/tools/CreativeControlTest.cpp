// The showcase controls: absent unless the run asked for them; a zone the farmer walks into
// offers its button and each press buys the next equipment through the real shop; the space
// key steps the farmer through its kinds; the back stack shows one piece per eleven products.
#include "economy/MoneyManager.h"
#include "economy/ShopRoom.h"
#include "engine/BoxVolume.h"
#include "engine/Joystick.h"
#include "player/Player.h"
#include "presentation/AppearScript.h"
#include "support/HeadlessWorld.h"
#include "support/Playing.h"
#include "tools/CreativeControl_1_Wheat.h"
#include "tools/CreativeControl_2_Sheep.h"
#include "tools/CreativeControl_3_Crab.h"
#include "tools/CreativeControl_5_Tomato.h"
#include "tools/CreativeControl_7_Various.h"
#include "tools/CreativeStacking.h"
#include "tools/ToolSwitches.h"
#include "workers/Helper.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec3;

// The fixture opens the game scene with the creative switch on or off and finds the wheat farm's
// farmer; the tests then drive a control by walking him, by calling its button handler or by a
// key. What a step did is read back from the farmer's speed and kind, the shop's levels and the
// control's own counter. open() has to come before zone(), which places the zone by the farmer and
// wires him in. The stacking test stands apart and loads a small scene from text.
class CreativeControlTest : public ::testing::Test {
protected:
    void open(bool creative = true) {
        // Set before the scene opens, so that its objects start with the switch already decided.
        w.world().gameService<ToolSwitches>().creative = creative;
        w.open("GameScene");
        w.frames(2);
        farmer = w.find("/WheatFarm").findInTree<Player>();
        ASSERT_NE(farmer, nullptr);
    }
    // A zone three units beside the farmer, with its button hidden.
    template <class Control>
    Control& zone() {
        engine::SceneObject& z = w.world().createObject("Zone");
        // The farmer starts outside the box, which is 1.5 wide, so he has to walk in for the zone
        // to notice him.
        z.transform().setPosition(farmer->transform().position() + vec3(3, 0, 0));
        auto& box = z.addComponent<engine::BoxVolume>();
        box.isTrigger = true;
        box.size = vec3(1.5f, 2.0f, 1.5f);
        // The control gets its farmer, shop and button only after it is added, so it can use them
        // from the first frame on but not while it is being added.
        auto& control = z.addComponent<Control>();
        control.player = farmer;
        control.shopRoom = w.find("/WheatFarm").findInTree<ShopRoom>();
        engine::SceneObject& menu = w.world().createObject("ZoneButton");
        menu.setActive(false);
        control.MenuCanvas = menu;
        return control;
    }
    // Moves him by the joystick, as in play, instead of setting his position. The result tells
    // whether he got there.
    bool walkTo(vec3 p) {
        testing::Steering steer(w, *farmer, w.get<engine::Joystick>("/Joystick"));
        return steer.walkTo(p);
    }
    testing::HeadlessWorld w;
    Player* farmer = nullptr;
};

TEST_F(CreativeControlTest, WithoutTheSwitchAZoneIsNotThere) {
    open(false);
    // No frame runs in this test: the zone has to switch itself off while the control is being
    // added.
    auto& control = zone<CreativeControl_1_Wheat>();
    EXPECT_FALSE(control.object().activeFlag());
}

TEST_F(CreativeControlTest, TheWheatZoneOffersItsButtonAndEachPressBuysAndSelectsTheNextCutter) {
    open();
    auto& control = zone<CreativeControl_1_Wheat>();
    w.frames(1);
    EXPECT_EQ(farmer->speed, 40.0f) << "set up before the first frame";
    w.get<MoneyManager>("/GameManager").AddMoney(1e6f);
    ASSERT_TRUE(walkTo(control.transform().position()));
    w.frames(2);
    EXPECT_TRUE(control.isOpen);
    EXPECT_TRUE(control.MenuCanvas->activeFlag());
    ShopRoom& shop = *control.shopRoom;
    float lastSpeed = farmer->speed;
    for (int step = 1; step <= 3; ++step) {
        control.UpgradeButtonPressed();
        EXPECT_GT(farmer->speed, lastSpeed) << "each step is faster";
        lastSpeed = farmer->speed;
        EXPECT_EQ(shop.CheckUnlockedEquipmentLv(shop.GetKey(), step), 1) << "step " << step;
        EXPECT_EQ(shop.CheckSelectedEquipmentLv(shop.GetKey()), step);
        w.seconds(0.4);
    }
    // The counter names the next step, 1 at first, so three presses leave it at 4. The speed below
    // is the 40 of the start plus 3 * 20.
    EXPECT_EQ(control.equipLv, 4);
    EXPECT_EQ(farmer->orignalSpeed, 100.0f) << "twenty more per step";
    EXPECT_FALSE(control.MenuCanvas->activeFlag()) << "past the third step the button goes";
    ASSERT_TRUE(walkTo(control.transform().position() + vec3(0, 0, 4)));
    w.frames(2);
    EXPECT_FALSE(control.isOpen);
}

TEST_F(CreativeControlTest, TheTomatoZoneUpgradesAtOnceOnEachWalkIn) {
    open();
    auto& control = zone<CreativeControl_5_Tomato>();
    w.frames(1);
    w.get<MoneyManager>("/GameManager").AddMoney(1e6f);
    const vec3 inside = control.transform().position();
    for (int walkIn = 1; walkIn <= 2; ++walkIn) {
        // Arriving is the step, and walking 4 units off again lets the next arrival count as a new
        // one. The counter goes from 1 to 2 and then 3.
        ASSERT_TRUE(walkTo(inside));
        w.frames(2);
        EXPECT_EQ(control.equipLv, walkIn + 1);
        ASSERT_TRUE(walkTo(inside + vec3(0, 0, 4)));
        w.frames(2);
    }
    EXPECT_EQ(farmer->orignalSpeed, 120.0f);
    EXPECT_FALSE(control.MenuCanvas->activeFlag()) << "it has no button";
}

TEST_F(CreativeControlTest, TheSpaceKeyStepsTheFarmerThroughItsKinds) {
    open();
    engine::SceneObject& z = w.world().createObject("Showcase");
    auto& control = z.addComponent<CreativeControl_7_Various>();
    control.player = farmer;
    engine::SceneObject& canvas = w.world().createObject("ShowcaseButton");
    control.buttonCanvas = canvas;
    // The key is held for two frames to show that holding does not repeat the step, then released
    // for one so that the next press counts as new.
    const auto press = [&] {
        w.world().input().keysDown.insert("space");
        w.frames(2);
        w.world().input().keysDown.erase("space");
        w.frames(1);
    };
    // The order is Egg, Fish, Sheep, Wheat, one kind a press. Counting starts at 1, so the five
    // presses end at step 6.
    press();
    EXPECT_EQ(farmer->productionType, ProductionType::Egg);
    EXPECT_EQ(farmer->speed, 90.0f);
    press();
    EXPECT_EQ(farmer->productionType, ProductionType::Fish);
    press();
    EXPECT_EQ(farmer->productionType, ProductionType::Sheep);
    press();
    EXPECT_EQ(farmer->productionType, ProductionType::Wheat);
    EXPECT_TRUE(canvas.activeFlag());
    press();
    EXPECT_FALSE(canvas.activeFlag()) << "the fifth press hides the button";
    EXPECT_EQ(control.step, 6) << "one step per press, however long the key is held";
}

TEST_F(CreativeControlTest, TheGameSceneHasTheShowcaseKeyOnlyWithTheSwitch) {
    open(false);
    EXPECT_FALSE(w.find("/Canvas/Debug/Showcase").activeFlag());
}

TEST_F(CreativeControlTest, TheGameScenesShowcaseKeyStepsTheFarmerOfTheFarmBeingPlayed) {
    open();
    ASSERT_TRUE(w.find("/Canvas/Debug/Showcase").activeFlag());
    // The test hands over no player here; the scene's own control has to reach the farmer.
    w.world().input().keysDown.insert("space");
    w.frames(2);
    EXPECT_EQ(farmer->productionType, ProductionType::Egg);
    EXPECT_EQ(farmer->speed, 90.0f);
}

TEST_F(CreativeControlTest, EachSheepStepGrowsTheMachineWhichPopsInAgain) {
    open();
    auto& control = zone<CreativeControl_2_Sheep>();
    // A child of the farmer, so the position checked below is relative to him. The control has set
    // it by the end of the first frame.
    engine::SceneObject& machine = w.world().createObject("Machine", &farmer->transform());
    control.SuckingMachine = machine;
    w.frames(1);
    EXPECT_EQ(machine.transform().localPosition(), vec3(-0.57f, 0.0f, -0.96f));
    EXPECT_EQ(farmer->speed, 50.0f);
    control.UpgradeButtonPressed();
    // Checked before a frame runs: the press itself shrinks the machine. After 0.7 s it stands a
    // tenth larger than the step before, 1.1 and then 1.2.
    EXPECT_LT(machine.transform().localScale().y, 0.5f) << "popping in";
    w.seconds(0.7);
    EXPECT_NEAR(machine.transform().localScale().x, 1.1f, 1e-5f);
    control.UpgradeButtonPressed();
    w.seconds(0.7);
    EXPECT_NEAR(machine.transform().localScale().x, 1.2f, 1e-5f);
    EXPECT_EQ(control.equipLv, 3);
    EXPECT_EQ(farmer->speed, 80.0f);
}

TEST_F(CreativeControlTest, TheCrabZoneTakesItsThreeStepsOnePerWalkIn) {
    open();
    auto& control = zone<CreativeControl_3_Crab>();
    std::vector<engine::SceneObject*> workers;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& o = w.world().createObject("Worker" + std::to_string(i));
        // The workers start inactive with their helper off, so finding it enabled after the second
        // step can only be the control's doing.
        o.setActive(false);
        o.addComponent<Helper>().setEnabled(false);
        control.helpers.push_back(o);
        workers.push_back(&o);
    }
    engine::SceneObject& floor = w.world().createObject("Floor");
    control.upgradeFloor = floor;
    w.frames(1);
    w.get<MoneyManager>("/GameManager").AddMoney(1e6f);
    ShopRoom& shop = *control.shopRoom;
    // The calls stand for walk-ins. The first selects level 1 and brings in the floor, the second
    // enables the helpers, the third selects level 3, and the fourth takes the counter from 4 to
    // 5.
    control.UpgradeButtonPressed();
    EXPECT_EQ(shop.CheckSelectedEquipmentLv(shop.GetKey()), 1);
    EXPECT_EQ(farmer->speed, 85.0f);
    EXPECT_NE(floor.getComponent<AppearScript>(), nullptr) << "the floor pops in";
    control.UpgradeButtonPressed();
    for (auto* o : workers) EXPECT_TRUE(o->getComponent<Helper>()->enabled());
    control.UpgradeButtonPressed();
    EXPECT_EQ(shop.CheckSelectedEquipmentLv(shop.GetKey()), 3);
    EXPECT_EQ(farmer->speed, 125.0f);
    control.UpgradeButtonPressed();
    EXPECT_EQ(control.equipLv, 5) << "a walk in past the last step only counts";
    EXPECT_EQ(farmer->speed, 125.0f);
}

TEST(CreativeStackingTest, OnePieceStandsForElevenProductsAndClearingKeepsTheCount) {
    testing::HeadlessWorld w;
    ASSERT_TRUE(w.openText(R"({"objects": [
        {"name": "Farmer", "components": [{"type": "CreativeStacking", "posTransform": "Back",
            "stackObj": "/Piece", "upMarginY": 0.5}], "children": [{"name": "Back"}]},
        {"name": "Piece", "active": false}]})"))
        << w.world().contentError();
    auto& stacking = w.get<CreativeStacking>("/Farmer");
    // The eleventh product makes a piece and sets the count back to 0. Piece i sits i * 0.5 above
    // the first. Of the 26 products received in all, 2 * 11 become pieces and 4 stay as the count.
    for (int i = 0; i < 10; ++i) stacking.ReceiveObj();
    EXPECT_TRUE(stacking.stackingObjs.empty()) << "ten products are not yet a piece";
    stacking.ReceiveObj();
    ASSERT_EQ(stacking.stackingObjs.size(), 1u);
    EXPECT_EQ(stacking.currentCount, 0);
    for (int i = 0; i < 11; ++i) stacking.ReceiveObj();
    ASSERT_EQ(stacking.stackingObjs.size(), 2u);
    EXPECT_EQ(stacking.stackingObjs[0]->transform().localPosition(), vec3(0.0f));
    EXPECT_EQ(stacking.stackingObjs[1]->transform().localPosition(), vec3(0, 0.5f, 0));
    EXPECT_EQ(stacking.stackingObjs[1]->transform().parent(), &w.find("/Farmer/Back").transform());
    for (int i = 0; i < 4; ++i) stacking.ReceiveObj();
    stacking.RemoveAllStacking();
    w.frames(1);
    EXPECT_TRUE(stacking.stackingObjs.empty());
    EXPECT_TRUE(w.find("/Farmer/Back").transform().children().empty());
    EXPECT_EQ(stacking.currentCount, 4) << "the count goes on";
}

} // namespace
} // namespace farmstead
