// The egg farm as shipped, played through the joystick: the farmer walks into the barnyard and
// picks laid eggs into the warehouse, loads at the warehouse, unloads at the stove, and the
// customer at the head of the line takes its fried eggs from the chef and pays into the money
// pile. A picked egg is laid again somewhere else in its yard, never on another egg; the
// hens wander inside their yard and hop away from the farmer.
#include "core/RunStatistics.h"
#include "economy/EquipmentOnOffDetector.h"
#include "economy/MoneyManager.h"
#include "engine/BoxVolume.h"
#include "engine/Joystick.h"
#include "farm/ChickenControl.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionControl.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "selling/CustomerControl.h"
#include "selling/CustomerManager.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "support/FarmScenario.h"
#include "support/Playing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

class EggFarm : public testing::FarmScenario {
protected:
    EggFarm() : FarmScenario(4, "Egg") {}

    // Whether the point lies within the box's extent on the ground.
    static bool inside(const engine::BoxVolume& box, vec3 p, float slack = 0.0f) {
        const vec3 local = p - box.transform().position();
        const vec3 size = box.size;
        return std::abs(local.x) <= size.x * 0.5f + slack && std::abs(local.z) <= size.z * 0.5f + slack;
    }
};

TEST_F(EggFarm, PickEggsLoadUnloadAndACustomerPays) {
    // The missions have come as far as the egg farm's first, which counts eggs picked.
    const int first = testing::missionPosition("Mission100");
    ASSERT_GT(first, 0);
    w.prefs().setInt("missionkey", first);
    openFarm();
    testing::Steering steer(w, *farmer, *stick);
    auto [yard, stove, pile, stack] = stations();
    const int capacity = stack.capacity;
    ASSERT_GT(capacity, 0);

    // Walk onto laid eggs until the warehouse holds a stackful, and ten for the mission.
    const int wanted = std::max(capacity, 10);
    for (int tries = 0; tries < 40 && yard.currentProductCount < wanted; ++tries) {
        // Picked eggs are laid again after a few seconds.
        ASSERT_TRUE(w.runUntil([&] { return nearestRipe() != nullptr; }, 10)) << "no egg is laid again";
        Production* egg = nearestRipe();
        const int counted = RunStatistics::of(w.world()).harvests();
        ASSERT_TRUE(steer.walkTo(egg->transform().position(), 8)) << "the farmer could not walk to an egg";
        w.frames(2);
        EXPECT_FALSE(egg->isBorn) << "walking onto an egg picks it";
        EXPECT_GT(RunStatistics::of(w.world()).harvests(), counted)
            << "a picked egg is counted into the warehouse";
    }
    EXPECT_GE(yard.currentProductCount, wanted);
    EXPECT_TRUE(w.runUntil([&] { return w.prefs().getInt("missionkey", 0) == first + 1; }, 3))
        << "the mission to pick ten eggs is passed";

    ASSERT_TRUE(steer.walkTo(testing::centreOf(yard)));
    ASSERT_TRUE(w.runUntil([&] { return stack.isFull; }, 10)) << "the warehouse fills the stack";
    const int soldBefore = RunStatistics::of(w.world()).sold();
    ASSERT_TRUE(steer.walkTo(testing::centreOf(stove)));
    ASSERT_TRUE(w.runUntil([&] { return stack.count() == 0; }, 10)) << "the stove takes the whole stack";
    ASSERT_TRUE(steer.walkTo(stove.transform().position() + vec3(-1.6f, 0, 0)));

    auto& line = w.get<CustomerManager>("/EggFarm/CustomerLine");
    CustomerControl* head = nullptr;
    ASSERT_TRUE(w.runUntil([&] { return RunStatistics::of(w.world()).orders() > 0; }, 90,
                           [&] {
                               if (!head && line.currentCustomer) head = line.currentCustomer.get();
                           }))
        << "no customer's order was paid";
    ASSERT_NE(head, nullptr);
    const int order = head->capacity;
    EXPECT_GE(RunStatistics::of(w.world()).sold() - soldBefore, order);
    ASSERT_TRUE(w.runUntil([&] { return pile.numOfMoney >= order; }, 3))
        << "the whole order lies in the money pile as notes";
    const float before = w.get<MoneyManager>("/GameManager").currentMoney;
    ASSERT_TRUE(steer.walkTo(testing::centreOf(pile)));
    EXPECT_TRUE(w.runUntil([&] { return w.get<MoneyManager>("/GameManager").currentMoney > before; }, 5))
        << "walking onto the pile credits the balance";
}

// Every egg of the first yard, picked, is laid again inside the yard, its nest clear of the others.
TEST_F(EggFarm, APickedEggIsLaidAgainInItsYardClearOfTheOthers) {
    openFarm();
    const auto& yardBox = w.get<engine::BoxVolume>("/EggFarm/Yard1");
    std::vector<Production*> eggs;
    for (auto& egg : farm->allFields)
        if (egg && egg->object().isActiveInTree()) eggs.push_back(egg.get());
    ASSERT_GE(eggs.size(), 6u);
    // Pairs of nests (0.72 across) that overlap on the ground.
    const auto overlapping = [&] {
        int close = 0;
        for (std::size_t i = 0; i < eggs.size(); ++i)
            for (std::size_t j = i + 1; j < eggs.size(); ++j) {
                const vec3 d = eggs[i]->transform().position() - eggs[j]->transform().position();
                if (std::abs(d.x) < 0.72f && std::abs(d.z) < 0.72f) ++close;
            }
        return close;
    };
    EXPECT_EQ(overlapping(), 0) << "eggs laid on top of each other at the start";
    for (int round = 0; round < 3; ++round)
        for (Production* egg : eggs) {
            egg->isBorn = false;
            egg->SetBorn(false);
            ASSERT_TRUE(egg->isBorn);
            EXPECT_TRUE(inside(yardBox, egg->transform().position())) << egg->object().name;
        }
    EXPECT_EQ(overlapping(), 0) << "eggs laid again on top of each other";
}

TEST_F(EggFarm, HensWanderInsideTheirYardAndHopAwayFromTheFarmer) {
    openFarm();
    auto hens = farm->object().findAllInTree<ChickenControl>(false);
    ASSERT_GE(hens.size(), 4u);
    const auto& yardBox = w.get<engine::BoxVolume>("/EggFarm/Yard1");
    std::vector<vec3> start;
    for (auto* hen : hens) start.push_back(hen->transform().position());
    w.seconds(30);
    int moved = 0;
    for (std::size_t i = 0; i < hens.size(); ++i) {
        EXPECT_TRUE(inside(yardBox, hens[i]->transform().position(), 5.1f)) << "a hen left its yard";
        if (engine::distance(start[i], hens[i]->transform().position()) > 0.5f) ++moved;
    }
    EXPECT_GT(moved, 0) << "no hen wandered in half a minute";
    // The farmer walks onto a hen: it is scared.
    ChickenControl& hen = *hens.front();
    testing::Steering steer(w, *farmer, *stick);
    bool scared = false;
    for (int tries = 0; tries < 20 && !scared; ++tries) {
        steer.walkTo(hen.transform().position(), 0.5);
        scared = hen.IsCrazy;
    }
    EXPECT_TRUE(scared) << "the hen took no fright at the farmer";
}

// With the collector chosen, its vacuum runs once the farmer drives into the yard and stops on
// the road; eggs it passes are picked and counted into the warehouse.
TEST_F(EggFarm, TheCollectorsVacuumRunsInTheYardAndPicksEggs) {
    w.prefs().setInt("shopkeyEgg1", 1);
    w.prefs().setInt("shopkeyEgg2", 1);
    w.prefs().setInt("shopkeyEgg3", 1);
    w.prefs().setInt("shopkeyEggselected", 3);
    openFarm();
    ASSERT_EQ(farmer->equipmentLv, 3);
    ASSERT_TRUE(farmer->carCollider && farmer->EggMachineTransform);
    ASSERT_EQ(farm->equipmentOnOffDetectors.size(), 2u);
    for (auto& d : farm->equipmentOnOffDetectors) {
        ASSERT_TRUE(d);
        EXPECT_EQ(d->player.get(), farmer) << "the switches know the farmer";
    }
    EXPECT_FALSE(farmer->carCollider->enabled()) << "off on the road";
    testing::Steering steer(w, *farmer, *stick);
    const vec3 yardMiddle = w.get<engine::BoxVolume>("/EggFarm/Yard1").transform().position();
    const int before = RunStatistics::of(w.world()).harvests();
    ASSERT_TRUE(steer.walkTo(yardMiddle, 10));
    EXPECT_TRUE(farmer->carCollider->enabled()) << "the vacuum runs in the yard";
    for (int tries = 0; tries < 6; ++tries)
        if (Production* egg = nearestRipe()) steer.walkTo(egg->transform().position(), 6);
    EXPECT_GT(RunStatistics::of(w.world()).harvests(), before) << "the collector picked eggs";
    ASSERT_TRUE(steer.walkTo(testing::centreOf(*farm->warehouse), 10));
    EXPECT_FALSE(farmer->carCollider->enabled()) << "and stops on the road";
}

} // namespace
} // namespace farmstead
