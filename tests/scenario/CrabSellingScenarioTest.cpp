// The crab farm's selling side as shipped: crates fed into its output area are carried to
// the waiting truck by the robot arm, one arm action per crate, and the completed order is
// paid into the money pile.
#include "core/GameManager.h"
#include "core/RunStatistics.h"
#include "farm/FarmManager.h"
#include "player/Collected.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/RobotArmControl.h"
#include "selling/TruckControl.h"
#include "selling/TruckManager.h"
#include "support/HeadlessWorld.h"
#include "workers/HelperSelling.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

TEST(CrabSelling, TheArmLoadsTheTruckAndTheOrderIsPaid) {
    testing::HeadlessWorld w;
    w.prefs().setInt("keyunlockedfarm", 3);
    w.prefs().setInt("keycurrentfarm", 3);
    w.open("GameScene");
    w.frames(2);
    auto& area = w.get<ProductOutArea>("/CrabFarm/OutArea");
    auto& line = w.get<TruckManager>("/CrabFarm/TruckLine");
    ASSERT_TRUE(area.object().isActiveInTree());
    ASSERT_GT(area.actionTime, 1.5f) << "the arm's moves need more than its pauses";

    // A carrier hands the area a dozen crates, as the carrying helper would.
    auto& carrierObject = w.world().createObject("Carrier");
    carrierObject.transform().setPosition(area.transform().position() + engine::vec3(0, 0, -2));
    auto& carried = carrierObject.addComponent<Collected>();
    auto& carrier = carrierObject.addComponent<HelperSelling>();
    carrier.collected = carried;
    carried.capacity = 12;
    for (int i = 0; i < 12; ++i) {
        engine::SceneObject& crate = w.world().instantiate(*w.world().findTemplate("CrabCrate"));
        crate.transform().setPosition(carrierObject.transform().position());
        carried.AddResouces(crate);
    }
    w.seconds(2);
    w.runUntil([&] { return carried.count() == 0; }, 30,
               [&] {
                   if (area.IsReady()) area.AddResourcesFromHelper(carrier);
               });
    w.seconds(1);
    ASSERT_EQ(area.currentCount, 12);

    // Wait for the head truck and its whole order.
    TruckControl* head = nullptr;
    w.runUntil([&] { return RunStatistics::of(w.world()).orders() != 0; }, 60,
               [&] {
                   if (!head && line.currentTruck) head = line.currentTruck.get();
               });
    ASSERT_EQ(RunStatistics::of(w.world()).orders(), 1);
    ASSERT_NE(head, nullptr);
    const int order = head->capacity;
    EXPECT_EQ(area.currentCount, 12 - order) << "one crate per product of the order";
    EXPECT_EQ(RunStatistics::of(w.world()).sold(), order);
    EXPECT_EQ(area.moneyZone->numOfMoney, order) << "the whole order is paid as notes";
}

} // namespace
} // namespace farmstead
