// The crab farm as shipped, played through the joystick and the menus: the farmer chases crabs
// that scuttle out of their holes and catches them into the warehouse, loads crates there,
// unloads them at the output area, the robot arm fills the waiting truck and its order is paid
// into the money pile, where the farmer collects it. The beach's nine zones chain from the
// first to the one that opens the egg farm; the shop's three pieces of gear show on the farmer
// and widen its catch, the last of them also coming from the fifth day of the calendar.
#include "core/DataManager.h"
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/RunStatistics.h"
#include "core/SaveKeys.h"
#include "economy/DailyRewards.h"
#include "economy/FarmIncomeControl.h"
#include "economy/MoneyManager.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/Joystick.h"
#include "engine/Ui.h"
#include "engine/WallClock.h"
#include "farm/CrabControl.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionContentControl.h"
#include "missions/MissionControl.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "support/FarmScenario.h"
#include "support/Playing.h"
#include "support/Tapping.h"
#include "workers/Helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

constexpr int kCrabFarm = 3; // in the farm buttons' order

class CrabFarm : public testing::FarmScenario {
protected:
    CrabFarm() : FarmScenario(kCrabFarm, "Crab") {}

    // The crab nearest the farmer that can be caught now, or none.
    CrabControl* nearestCrab() {
        CrabControl* best = nullptr;
        float bestDistance = 1e9f;
        for (auto& hole : farm->allFields) {
            if (!hole || !hole->object().isActiveInTree()) continue;
            for (auto& crab : hole->crabs) {
                if (!crab || crab->isCaught) continue;
                vec3 d = crab->transform().position() - farmer->transform().position();
                d.y = 0;
                if (glm::length(d) < bestDistance) bestDistance = glm::length(d), best = crab.get();
            }
        }
        return best;
    }

    // Chases one crab with the stick, aiming at where it scuttles to each frame, until it is
    // caught (by anyone).
    bool chase(CrabControl& crab, double limitSeconds = 10.0) {
        engine::Ref<CrabControl> target = crab;
        return FarmScenario::chase([&] { return target.get(); }, [&] { return !target || target->isCaught; },
                                   limitSeconds);
    }
};

TEST_F(CrabFarm, CatchCrabsLoadThemSellToATruckAndCollectItsMoney) {
    // The missions have come as far as the crab farm's first: the trucks come.
    const int first = testing::missionPosition("Mission76");
    ASSERT_GE(first, 0) << "the crab farm's missions are listed";
    w.prefs().setInt("missionkey", first);
    openFarm();
    MissionControl& list = w.get<MissionControl>("/Canvas/Missions");
    EXPECT_EQ(list.MissionPanels[first]->getComponent<MissionContentControl>()->delegateTarget.get(),
              &farm->warehouse->object());
    testing::Steering steer(w, *farmer, *stick);
    auto [yard, area, pile, stack] = stations();
    const int capacity = stack.capacity;
    ASSERT_GT(capacity, 0);

    // The start-up crabs are out on the beach.
    int crabsOut = 0;
    for (auto& hole : farm->allFields)
        if (hole && hole->object().isActiveInTree()) crabsOut += static_cast<int>(hole->crabs.size());
    EXPECT_GE(crabsOut, 10) << "a beach full of crabs at the start";

    // Rounds of the road until the head truck's order is whole: chase crabs one by one until
    // the yard holds a stackful, load it, unload it at the output area and step aside while the
    // robot arm loads the truck crate by crate.
    for (int round = 0; round < 4 && RunStatistics::of(w.world()).orders() == 0; ++round) {
        for (int tries = 0; tries < 30 && yard.currentProductCount < capacity; ++tries) {
            CrabControl* crab = nearestCrab();
            ASSERT_NE(crab, nullptr) << "no crab left to catch";
            const int counted = RunStatistics::of(w.world()).harvests();
            ASSERT_TRUE(chase(*crab)) << "the farmer could not catch up with a crab";
            EXPECT_GT(RunStatistics::of(w.world()).harvests(), counted) << "a caught crab is counted";
        }
        ASSERT_GE(yard.currentProductCount, capacity);
        if (round == 0) {
            w.seconds(1.5);
            EXPECT_TRUE(w.runUntil(
                [&] {
                    int flying = 0;
                    for (auto* crab : farm->object().findAllInTree<CrabControl>())
                        if (crab->isCaught && crab->object().isActiveInTree()) ++flying;
                    return flying == 0;
                },
                5))
                << "every caught crab has flown to the farmer and is gone";
        }
        ASSERT_TRUE(steer.walkTo(testing::centreOf(yard)));
        ASSERT_TRUE(w.runUntil([&] { return stack.isFull; }, 10)) << "the warehouse fills the stack";
        if (round == 0) {
            EXPECT_TRUE(w.runUntil([&] { return w.prefs().getInt("missionkey", 0) == first + 1; }, 3))
                << "the mission to catch and load crabs is passed";
        }
        ASSERT_TRUE(steer.walkTo(testing::centreOf(area)));
        ASSERT_TRUE(w.runUntil([&] { return stack.count() == 0; }, 10))
            << "the output area takes the whole stack";
        ASSERT_TRUE(steer.walkTo(area.transform().position() + vec3(-1.8f, 0, 1.0f)));
        w.runUntil([&] { return RunStatistics::of(w.world()).orders() > 0; }, 30);
    }
    ASSERT_EQ(RunStatistics::of(w.world()).orders(), 1) << "a truck's order was paid";
    const int sold = RunStatistics::of(w.world()).sold();
    EXPECT_GE(sold, 3) << "an order is at least three crabs";
    ASSERT_TRUE(w.runUntil([&] { return pile.numOfMoney == sold; }, 5))
        << "the whole order lies on the pile as notes";

    // Walking onto the pile credits the balance.
    auto& money = w.get<MoneyManager>("/GameManager");
    const float before = money.currentMoney;
    ASSERT_TRUE(steer.walkTo(testing::centreOf(pile)));
    ASSERT_TRUE(w.runUntil([&] { return pile.numOfMoney == 0; }, 10)) << "the farmer collects the notes";
    EXPECT_NEAR(money.currentMoney - before, static_cast<float>(sold) * farm->ProductPrice[0], 0.5f)
        << "every crab sold is paid at the crab price";
}

// The zones, as laid out: one chain from the zone offered at the start to the one that opens the
// egg farm, each zone saved under a key of its own and revealing something.
TEST_F(CrabFarm, TheNineZonesChainFromTheStartToTheEggFarm) {
    openFarm();
    std::vector<UnlockArea*> all = farm->object().findAllInTree<UnlockArea>(true);
    ASSERT_EQ(all.size(), 9u);
    UnlockArea* zone = nullptr;
    for (UnlockArea* z : all)
        if (z->showOnStart) {
            EXPECT_EQ(zone, nullptr) << "one zone is offered at the start";
            zone = z;
        }
    ASSERT_NE(zone, nullptr);
    std::set<std::string> keys;
    std::vector<UnlockArea*> chain;
    int previousPrice = 0;
    while (zone && chain.size() < 20) {
        chain.push_back(zone);
        keys.insert(zone->objKey);
        EXPECT_GT(zone->TotalUnlockCost, previousPrice)
            << zone->object().name << " costs more than the one before";
        previousPrice = zone->TotalUnlockCost;
        if (zone->isUnlockNewFarm) break;
        EXPECT_FALSE(zone->HideableObjs.empty()) << zone->object().name << " reveals something";
        UnlockArea* next = nullptr;
        for (auto& o : zone->UnlockObjs)
            if (o && o->getComponent<UnlockArea>()) next = o->getComponent<UnlockArea>();
        EXPECT_NE(next, nullptr) << zone->object().name << " offers the next zone";
        zone = next;
    }
    EXPECT_EQ(chain.size(), 9u) << "every zone is on the one chain";
    EXPECT_EQ(keys.size(), 9u) << "each zone is saved under a key of its own";
    ASSERT_TRUE(chain.back()->isUnlockNewFarm) << "the chain ends in the next farm's zone";
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) EXPECT_FALSE(chain[i]->isUnlockNewFarm);
    // The helpers' hires wait for zones of the chain.
    UpgradeRoom& room = *farm->upgradeRoom;
    ASSERT_TRUE(room.helperRequiredUnlock && room.helper2RequiredUnlock);
    EXPECT_NE(std::find(chain.begin(), chain.end(), room.helperRequiredUnlock.get()), chain.end());
    EXPECT_NE(std::find(chain.begin(), chain.end(), room.helper2RequiredUnlock.get()), chain.end());
}

TEST_F(CrabFarm, PayingTheLastZoneOpensTheEggFarm) {
    // A save that has paid the first eight zones and has the price of the last.
    for (int n = 1; n <= 8; ++n) w.prefs().setInt("crabzone" + std::to_string(n), 2);
    w.prefs().setInt("crabzone9", 1);
    w.prefs().setInt("currentMoney", 20000);
    openFarm();
    UnlockArea& last = w.get<UnlockArea>("/CrabFarm/UnlockAreas/Zone9");
    ASSERT_TRUE(last.object().isActiveInTree()) << "the last zone is on offer";
    ASSERT_TRUE(w.find("/CrabFarm/Buildings/Boathouse").isActiveInTree()) << "what zone 8 built stands";
    ASSERT_TRUE(w.find("/CrabFarm/Beach/More3/Hole9").isActiveInTree()) << "every hole is dug";
    auto& row = *w.get<GameManager>("/GameManager").farmButtonControl;
    ASSERT_EQ(row.unlockedFarmIndex, kCrabFarm);
    testing::Steering steer(w, *farmer, *stick);
    ASSERT_TRUE(steer.walkTo(testing::centreOf(last), 20));
    ASSERT_TRUE(w.runUntil([&] { return last.isPaidAll; }, 10)) << "the zone takes its price";
    EXPECT_TRUE(w.runUntil([&] { return row.unlockedFarmIndex == kCrabFarm + 1; }, 10))
        << "the egg farm is unlocked";
}

// The shop's gear in order: the net keeps the farmer's own catch, the cart adds the catch of
// its tub in front of the farmer, the buggy (here from the calendar's fifth day) its wide scoop.
TEST_F(CrabFarm, TheShopsGearShowsOnTheFarmerAndTheCalendarGivesTheBuggy) {
    w.prefs().setInt("currentMoney", 5000);
    // Four days of the calendar taken, the last of them just now.
    w.prefs().setInt("collectedDay", 4);
    w.prefs().setString("DateInitialized", engine::formatDate(w.clock().now()));
    openFarm();
    ShopRoom& shop = *farm->shopRoom;
    const auto shown = [&](const char* name) {
        return w.find(std::string("/CrabFarm/Farmer/Equipments/") + name).isActiveInTree();
    };
    EXPECT_FALSE(shown("CrabNet") || shown("CrabCart") || shown("BeachBuggy")) << "no gear at the start";
    buyAt(shop, "/Canvas/CrabEquipmentMenu", "/Canvas/CrabEquipmentMenu/First/Buy");
    EXPECT_EQ(farmer->equipmentLv, 1);
    EXPECT_TRUE(shown("CrabNet"));
    buyAt(shop, "/Canvas/CrabEquipmentMenu", "/Canvas/CrabEquipmentMenu/Second/Buy");
    EXPECT_EQ(farmer->equipmentLv, 2);
    EXPECT_TRUE(shown("CrabCart"));
    EXPECT_FALSE(shown("CrabNet"));
    EXPECT_TRUE(farmer->trolleyCollider && farmer->trolleyCollider->enabled())
        << "the cart's tub catches too";
    EXPECT_FLOAT_EQ(w.get<MoneyManager>("/GameManager").currentMoney,
                    5000.0f - shop.FirstEquipmentPrice - shop.SecondEquipmentPrice);

    // The fifth day of the calendar, due a day after the fourth was taken, owns the buggy;
    // choosing it at the shop then costs nothing.
    w.clock().advance(engine::TimeSpan::fromHours(25));
    w.find("/Canvas/DailyRewardButton").setActive(true);
    w.frames(1);
    finger.tap("/Canvas/DailyRewardButton");
    ASSERT_TRUE(w.find("/Canvas/DailyRewardPanel").isActiveInTree()) << "the gift button opens the calendar";
    ASSERT_TRUE(w.get<engine::Button>("/Canvas/DailyRewardPanel/Day5").interactable) << "day five is due";
    finger.tap("/Canvas/DailyRewardPanel/Day5");
    finger.tap("/Canvas/DailyRewardPanel/CloseButton");
    EXPECT_EQ(shop.CheckUnlockedEquipmentLv(shop.GetKey(), 3), 1) << "the buggy is owned";
    const float balance = w.get<MoneyManager>("/GameManager").currentMoney;
    buyAt(shop, "/Canvas/CrabEquipmentMenu", "/Canvas/CrabEquipmentMenu/Third/Select");
    EXPECT_EQ(farmer->equipmentLv, 3);
    EXPECT_TRUE(shown("BeachBuggy"));
    EXPECT_FALSE(shown("CrabCart"));
    EXPECT_TRUE(farmer->carCollider && farmer->carCollider->enabled()) << "the buggy's scoop catches";
    EXPECT_FLOAT_EQ(w.get<MoneyManager>("/GameManager").currentMoney, balance);

    // The buggy catches the crab it drives at, and whatever its scoop sweeps up on the way.
    CrabControl* crab = nearestCrab();
    ASSERT_NE(crab, nullptr);
    const int harvests = RunStatistics::of(w.world()).harvests();
    ASSERT_TRUE(chase(*crab));
    EXPECT_GT(RunStatistics::of(w.world()).harvests(), harvests);
}

TEST_F(CrabFarm, TheHiredCrabHelperCatchesCrabsOnTheBeach) {
    // A save whose helper's hut stands.
    openFarmWithHut();
    ASSERT_TRUE(w.find("/CrabFarm/Buildings/Hut").activeFlag()) << "the hut's zone is paid";
    hireHelper();
    // The farmer stands by the stations while the helper works the beach.
    const int harvests = RunStatistics::of(w.world()).harvests();
    ASSERT_TRUE(w.runUntil([&] { return RunStatistics::of(w.world()).harvests() >= harvests + 3; }, 90))
        << "the helper catches crabs";
}

// The crab farm's row of the income panel: open once the farm is, it counts the levels bought at
// this farm's upgrade station, and its Collect button pays what waited.
TEST_F(CrabFarm, ItsIncomeRowEarnsByTheClockWithTheLevelsBoughtHere) {
    openFarm();
    UpgradeRoom& room = *farm->upgradeRoom;
    for (FarmUpgradeType kind : {FarmUpgradeType::Player, FarmUpgradeType::GrowthSpeed,
                                 FarmUpgradeType::ProductPrice, FarmUpgradeType::PlayerCapacity})
        w.prefs().setInt(room.GetKey(kind), 2); // eight levels: one seven
    SaveKeys::write(w.world(), SaveKeys::incomekey(kCrabFarm),
                    DataManager::DateText(w.clock().now() - engine::TimeSpan::fromHours(1)));
    auto& gm = w.get<GameManager>("/GameManager");
    gm.ShowOfflineMoneyPanel(false);
    auto& row = w.get<FarmIncomeControl>("/Canvas/OfflineMoneyPanel/CrabIncome");
    EXPECT_FALSE(row.lockedCoverFrame->object().isActiveInTree()) << "the open crab farm's row is not locked";
    EXPECT_FLOAT_EQ(row.incomeRate, row.incomeBaseRate * 2);
    EXPECT_FLOAT_EQ(row.currentIncome, row.incomeBaseRate * 2) << "an hour's worth waits";
    auto& money = w.get<MoneyManager>("/GameManager");
    const float before = money.currentMoney;
    ASSERT_TRUE(row.collecttButton->interactable);
    finger.tap(*row.collecttButton);
    w.seconds(2);
    EXPECT_FLOAT_EQ(money.currentMoney - before, row.incomeBaseRate * 2);
}

} // namespace
} // namespace farmstead
