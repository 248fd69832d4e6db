// The fishing farm as shipped, played through the joystick: the farmer walks into the lake at
// its shore and jumps in, swims onto fish and catches them into the warehouse, swims back
// and jumps out onto the sand, loads at the warehouse, unloads at the sushi counter, and the
// customer at the head of the line takes its order through the chef and pays it into the
// money pile.
#include "core/RunStatistics.h"
#include "engine/Joystick.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "selling/CustomerControl.h"
#include "selling/CustomerManager.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "support/Playing.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

class FishFarm : public ::testing::Test {
protected:
    void SetUp() override {
        w.prefs().setInt("keyunlockedfarm", 1);
        w.prefs().setInt("keycurrentfarm", 1);
        w.open("GameScene");
        w.frames(2);
        farm = &w.get<FarmManager>("/FishFarm");
        farmer = farm->player.get();
        stick = &w.get<engine::Joystick>("/Joystick");
        ASSERT_TRUE(farmer->isActive);
        ASSERT_FALSE(farmer->isInWater);
    }

    // The ripe fish nearest the farmer, or none.
    Production* nearestFish() {
        Production* best = nullptr;
        float bestDistance = 1e9f;
        for (auto& spot : farm->allFields) {
            if (!spot || !spot->isBorn || !spot->object().isActiveInTree()) continue;
            vec3 d = spot->transform().position() - farmer->transform().position();
            d.y = 0;
            if (glm::length(d) < bestDistance) bestDistance = glm::length(d), best = spot.get();
        }
        return best;
    }

    bool jumpSettled() { return !farmer->isZooming; }

    testing::HeadlessWorld w;
    FarmManager* farm = nullptr;
    Player* farmer = nullptr;
    engine::Joystick* stick = nullptr;
};

TEST_F(FishFarm, JumpInCatchJumpOutAndACustomerPays) {
    testing::Steering steer(w, *farmer, *stick);
    Warehouse& yard = *farm->warehouse;
    ProductOutArea& counter = *farm->productOut;
    MoneyZone& pile = *counter.moneyZone;
    Collected& stack = *farmer->collected;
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
        Production* fish = nearestFish();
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
