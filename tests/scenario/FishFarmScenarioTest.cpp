// The fishing farm as shipped, played through the joystick: the farmer walks into the lake at
// its shore and jumps in, swims onto fish and catches them into the warehouse, swims back
// and jumps out onto the sand, loads at the warehouse, unloads at the sushi counter, and the
// customer at the head of the line takes its order through the chef and pays it into the
// money pile. A rowing boat bought at the shop fetches the farmer at the shore, carries it
// onto fish and stays where it was left; the hired harvest helper dives in and catches fish.
#include "core/RunStatistics.h"
#include "economy/MoneyManager.h"
#include "economy/ShopRoom.h"
#include "economy/UpgradeRoom.h"
#include "engine/Joystick.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/BoatControl.h"
#include "player/Collected.h"
#include "player/PierControl.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"
#include "selling/CustomerControl.h"
#include "selling/CustomerManager.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "support/FarmScenario.h"
#include "support/Playing.h"
#include "support/Tapping.h"
#include "workers/Helper.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

class FishFarm : public testing::FarmScenario {
protected:
    FishFarm() : FarmScenario(1, "Fish") {}

    void openFarm() override {
        FarmScenario::openFarm();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(farmer->isInWater);
    }

    bool jumpSettled() { return !farmer->isZooming; }

    // Walks to the shore below the middle of the lake and up into it.
    void jumpIn() {
        testing::Steering steer(w, *farmer, *stick);
        ASSERT_TRUE(steer.walkTo(farm->transform().position() + vec3(-1.5f, 0, 0.8f)));
        ASSERT_TRUE(steer.holdUntil(
            vec2(0, 1), [&](vec3) { return farmer->isInWater; }, 6));
        ASSERT_TRUE(w.runUntil([&] { return jumpSettled(); }, 10));
    }
};

TEST_F(FishFarm, JumpInCatchJumpOutAndACustomerPays) {
    // The missions have come as far as the fishing farm's first, which counts fish caught.
    w.prefs().setInt("missionkey", 27);
    openFarm();
    testing::Steering steer(w, *farmer, *stick);
    auto [yard, counter, pile, stack] = stations();
    const int capacity = stack.capacity;
    ASSERT_GT(capacity, 0);

    // Up the stick, towards the lake, until the shore makes the farmer jump in.
    ASSERT_TRUE(steer.holdUntil(
        vec2(0, 1), [&](vec3) { return farmer->isInWater; }, 6))
        << "the farmer reached no water edge walking up from the start";
    ASSERT_TRUE(w.runUntil([&] { return jumpSettled(); }, 3));
    EXPECT_NEAR(farmer->transform().position().y, -0.9f, 0.01f) << "without a boat the farmer swims";

    // Swim onto fish until the warehouse holds a stackful.
    const int harvestsBefore = RunStatistics::of(w.world()).harvests();
    for (int tries = 0; tries < 20 && yard.currentProductCount < capacity; ++tries) {
        Production* fish = nearestRipe();
        ASSERT_NE(fish, nullptr) << "no fish left to catch";
        const int counted = RunStatistics::of(w.world()).harvests();
        ASSERT_TRUE(steer.walkTo(fish->transform().position(), 8)) << "the farmer could not swim to a fish";
        w.frames(2);
        EXPECT_FALSE(fish->isBorn) << "swimming onto a fish catches it";
        EXPECT_EQ(RunStatistics::of(w.world()).harvests(), counted + 1)
            << "a caught fish is counted into the warehouse";
        ASSERT_TRUE(farmer->isInWater) << "the farmer left the water on its way to a fish";
    }
    EXPECT_GE(yard.currentProductCount, capacity);
    EXPECT_GE(RunStatistics::of(w.world()).harvests() - harvestsBefore, capacity);
    EXPECT_TRUE(w.runUntil([&] { return w.prefs().getInt("missionkey", 0) == 28; }, 3))
        << "the mission to catch ten fish is passed";

    // Down the stick, back to the sand, where the same shore makes it jump out.
    ASSERT_TRUE(steer.holdUntil(
        vec2(0, -1), [&](vec3) { return farmer->isZooming; }, 10))
        << "the farmer reached no water edge swimming down";
    ASSERT_TRUE(w.runUntil([&] { return jumpSettled(); }, 3));
    EXPECT_FALSE(farmer->isInWater);
    EXPECT_NEAR(farmer->transform().position().y, 0.0f, 0.001f) << "back on land";

    // Load a stackful at the warehouse and take it to the counter.
    ASSERT_TRUE(steer.walkTo(testing::centreOf(yard)));
    ASSERT_TRUE(w.runUntil([&] { return stack.isFull; }, 10)) << "the warehouse fills the stack";
    ASSERT_TRUE(steer.walkTo(testing::centreOf(counter)));
    ASSERT_TRUE(w.runUntil([&] { return stack.count() == 0; }, 10)) << "the counter takes the whole stack";
    ASSERT_TRUE(steer.walkTo(counter.transform().position() + vec3(-1.6f, 0, 0)));

    // The head of the line takes its order plate by plate and pays it.
    auto& line = w.get<CustomerManager>("/FishFarm/CustomerLine");
    CustomerControl* head = nullptr;
    ASSERT_TRUE(w.runUntil([&] { return RunStatistics::of(w.world()).orders() > 0; }, 90,
                           [&] {
                               if (line.currentCustomer) head = line.currentCustomer.get();
                           }))
        << "no customer's order was paid " << counter.currentCount << " " << counter.readyProducts.size()
        << " " << line.currentQueueNum << " "
        << (line.currentCustomer ? line.currentCustomer->productCount : -1) << " "
        << (line.currentCustomer ? line.currentCustomer->capacity : -1);
    ASSERT_NE(head, nullptr);
    const int order = head->capacity;
    EXPECT_LE(order, capacity) << "one stackful covers the first order";
    EXPECT_EQ(RunStatistics::of(w.world()).sold(), order);
    ASSERT_TRUE(w.runUntil([&] { return pile.numOfMoney == order; }, 3))
        << "the whole order lies in the money pile as notes";
    EXPECT_EQ(counter.currentCount, capacity - order);
}

} // namespace
} // namespace farmstead

namespace farmstead {
namespace {

TEST_F(FishFarm, TheRowingBoatFetchesTheFarmerCarriesItAndStaysWhereItWasLeft) {
    w.prefs().setInt("currentMoney", 2000);
    openFarm();
    auto& money = w.get<MoneyManager>("/GameManager");
    ASSERT_FLOAT_EQ(money.currentMoney, 2000);
    auto& shop = *farm->shopRoom;
    PierControl& pier = *farm->pier;
    ASSERT_FALSE(pier.withBoat);

    buyAt(shop, "/Canvas/FishEquipmentMenu", "/Canvas/FishEquipmentMenu/First/Buy");
    EXPECT_FLOAT_EQ(money.currentMoney, 2000.0f - static_cast<float>(shop.FirstEquipmentPrice));
    ASSERT_TRUE(pier.withBoat);
    ASSERT_TRUE(pier.currentBoat);
    EXPECT_EQ(pier.currentBoat->name, "Boat1");
    EXPECT_TRUE(pier.currentBoat->activeFlag()) << "the bought boat lies at the pier";
    BoatControl& boat = *pier.currentBoat->getComponent<BoatControl>();

    jumpIn();
    ASSERT_TRUE(boat.PlayerArrivePos);
    EXPECT_LT(engine::distance(farmer->transform().position(), boat.PlayerArrivePos->position()), 0.01f)
        << "the farmer stands on the boat";
    EXPECT_EQ(pier.currentBoat->transform().parent(), &farmer->transform()) << "the boat carries the farmer";
    EXPECT_GT(farmer->transform().position().y, -0.5f) << "on the boat, not swimming";

    testing::Steering steer(w, *farmer, *stick);
    Production* fish = nearestRipe();
    ASSERT_NE(fish, nullptr);
    const int harvests = RunStatistics::of(w.world()).harvests();
    ASSERT_TRUE(steer.walkTo(fish->transform().position(), 8));
    w.frames(2);
    EXPECT_FALSE(fish->isBorn) << "sailing onto a fish catches it";
    EXPECT_EQ(RunStatistics::of(w.world()).harvests(), harvests + 1);

    ASSERT_TRUE(steer.holdUntil(
        vec2(0, -1), [&](vec3) { return farmer->isZooming; }, 10));
    const vec3 left = pier.currentBoat->transform().position();
    ASSERT_TRUE(w.runUntil([&] { return jumpSettled(); }, 3));
    EXPECT_FALSE(farmer->isInWater);
    EXPECT_EQ(pier.currentBoat->transform().parent(), &pier.transform()) << "the pier holds the boat again";
    w.seconds(3);
    EXPECT_LT(engine::distance(pier.currentBoat->transform().position(), left), 0.01f)
        << "the boat stays in the water where the farmer jumped off";
    EXPECT_GT(left.z - farm->transform().position().z, 2.4f) << "it was left in the lake";
}

TEST_F(FishFarm, TheHiredHarvestHelperDivesInAndCatchesFish) {
    // A save whose helper's hut stands.
    openFarmWithHut();
    ASSERT_TRUE(w.find("/FishFarm/Buildings/Hut").activeFlag()) << "the hut's zone is paid";
    hireHelper();
    Helper& helper = *farm->helper;

    // Its dive into the lake, then fish caught while the farmer stands on the sand.
    ASSERT_TRUE(w.runUntil([&] { return helper.transform().position().y < -0.8f; }, 10))
        << "the helper dives in";
    const int harvests = RunStatistics::of(w.world()).harvests();
    ASSERT_TRUE(w.runUntil([&] { return RunStatistics::of(w.world()).harvests() >= harvests + 3; }, 60))
        << "the helper catches fish";
    const vec3 at = helper.transform().position() - farm->transform().position();
    EXPECT_NEAR(at.y, -0.9f, 0.01f) << "it swims";
    EXPECT_GT(at.z, 2.4f);
    EXPECT_LT(at.z, 11.4f);
    EXPECT_LT(std::abs(at.x), 4.4f) << "inside the lake";
    EXPECT_FALSE(farmer->isInWater);
}

} // namespace
} // namespace farmstead
