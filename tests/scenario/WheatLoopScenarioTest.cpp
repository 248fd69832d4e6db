// The whole road of a product on a fresh wheat farm, played through the joystick: harvest
// the field, load at the warehouse, unload at the output area, let a truck take its order,
// and collect the notes it leaves; the balance rises by exactly notes x price.
#include "core/DataManager.h"
#include "core/RunStatistics.h"
#include "economy/MoneyManager.h"
#include "engine/Joystick.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionControl.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/TruckManager.h"
#include "selling/Warehouse.h"
#include "support/Playing.h"

#include <gtest/gtest.h>

#include <functional>

namespace farmstead {
namespace {

using engine::vec3;

class WheatLoop : public ::testing::Test {
protected:
    void SetUp() override {
        // A farm whose trucks have come: the missions bring them once the loop is learnt.
        w.prefs().setInt("missionkey", MissionControl::trucksAppearIndex);
        w.open("GameScene");
        w.frames(2);
        farm = &w.get<FarmManager>("/WheatFarm");
        farmer = farm->player.get();
        stick = &w.get<engine::Joystick>("/Joystick");
        money = &w.get<MoneyManager>("/GameManager");
        ASSERT_TRUE(farmer->isActive);
    }
    testing::HeadlessWorld w;
    FarmManager* farm = nullptr;
    Player* farmer = nullptr;
    engine::Joystick* stick = nullptr;
    MoneyManager* money = nullptr;
};

TEST_F(WheatLoop, FromFieldToTruckToMoney) {
    Warehouse& yard = *farm->warehouse;
    ProductOutArea& area = *farm->productOut;
    MoneyZone& pile = *area.moneyZone;
    Collected& stack = *farmer->collected;
    const float startBalance = money->currentMoney;
    testing::Steering walk(w, *farmer, *stick);

    for (int round = 0; round < 6 && RunStatistics::of(w.world()).orders() == 0; ++round) {
        // Harvest every ripe plot, nearest first (one that ripened under the farmer waits for
        // the next round: it is only harvested on a new visit).
        for (int visits = 0; visits < 40; ++visits) {
            Production* next = nullptr;
            float best = 1e9f;
            for (auto& plot : farm->allFields)
                if (plot->isBorn) {
                    const float d =
                        engine::distance(plot->transform().position(), farmer->transform().position());
                    if (d > 1.0f && d < best) best = d, next = plot.get();
                }
            if (!next) break;
            ASSERT_TRUE(walk.walkTo(next->transform().position()));
            w.frames(2);
        }
        // Load what the yard holds, then unload it all at the output area.
        if (yard.currentProductCount >= yard.warehouseToProductRatio) {
            ASSERT_TRUE(walk.walkTo(testing::centreOf(yard)));
            w.runUntil(
                [&] { return stack.isFull || yard.currentProductCount < yard.warehouseToProductRatio; }, 10);
            w.seconds(0.5);
        }
        if (stack.count() > 0) {
            ASSERT_TRUE(walk.walkTo(testing::centreOf(area)));
            ASSERT_TRUE(w.runUntil([&] { return stack.count() == 0; }, 10))
                << "the area takes the whole stack";
            w.seconds(0.5);
        }
        // Let the trucks take what lies there while the field regrows.
        w.runUntil([&] { return RunStatistics::of(w.world()).orders() > 0; }, 6);
    }
    ASSERT_GT(RunStatistics::of(w.world()).orders(), 0) << "a truck's order was completed";
    ASSERT_TRUE(w.runUntil([&] { return pile.numOfMoney > 0 && pile.numOfMoney == pile.targetAmount; }, 3));
    w.seconds(0.5);

    const int notes = pile.numOfMoney;
    const float price = pile.productPrice;
    EXPECT_FLOAT_EQ(price, farm->GetLvData(FarmUpgradeType::ProductPrice));
    const float before = money->currentMoney;
    EXPECT_FLOAT_EQ(before, startBalance) << "nothing was credited before the pile was walked onto";
    ASSERT_TRUE(walk.walkTo(testing::centreOf(pile)));
    w.frames(2);
    EXPECT_FLOAT_EQ(money->currentMoney, before + static_cast<float>(notes) * price);
    EXPECT_EQ(pile.numOfMoney, 0);
    EXPECT_EQ(DataManager::instance->currentMoney, static_cast<int>(money->currentMoney))
        << "the balance is saved";
    EXPECT_EQ(w.prefs().getInt("currentMoney", -1), static_cast<int>(money->currentMoney));
}

} // namespace
} // namespace farmstead
