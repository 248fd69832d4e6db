// The tomato farm as shipped, played through the joystick: the farmer walks along the green
// rows into ripe plants, whose own tomatoes drop off and fly to it while green ones grow in
// their place, loads the crates at the warehouse, unloads at the juice machine, and the
// customer at the head of the line takes its order as bottles of juice and pays it into the
// money pile, from which the farmer collects it. The shop's big basket takes the place of the
// little one the farmer starts with. The farm's nine zones chain one to the next, its missions
// close the game's list, and its last zone, the game's last, raises the farm medal and says so
// instead of opening another farm. The autoplay, from a save that has just reached the farm,
// picks, sells and pays its first zone, and plays on to the last zone at the farm's pace.
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/RunStatistics.h"
#include "economy/MoneyManager.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/Joystick.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionContentControl.h"
#include "missions/MissionControl.h"
#include "player/Collected.h"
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
#include "tools/Autoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

constexpr int kZones = 9;
constexpr int kFirstMission = 124;
constexpr int kMissions = 24;

// Where the farm's first mission stands in the game's list, read from the shipped scene.
int firstMissionPosition() {
    const int at = testing::missionPosition("Mission" + std::to_string(kFirstMission));
    if (at < 0) ADD_FAILURE() << "no Mission" << kFirstMission << " in the mission list";
    return std::max(at, 0);
}

class TomatoFarm : public testing::FarmScenario {
protected:
    TomatoFarm() : FarmScenario(5, "Tomato") {}

    static int shownTomatoes(const Production& plant) {
        int shown = 0;
        for (const auto& tomato : plant.bornTomatoes)
            if (tomato && tomato->activeFlag()) ++shown;
        return shown;
    }
};

TEST_F(TomatoFarm, PickLoadSellAtTheJuiceMachineAndCollectThePay) {
    const int first = firstMissionPosition();
    w.prefs().setInt("missionkey", first);
    openFarm();
    testing::Steering steer(w, *farmer, *stick);
    auto [yard, machine, pile, stack] = stations();
    const int capacity = stack.capacity;
    ASSERT_GT(capacity, 0);

    // Walk into ripe plants until the warehouse holds a stackful (two picks fill a crate),
    // waiting for the first rows to ripen again when none is left.
    Production* lastPicked = nullptr;
    for (int tries = 0; tries < 40 && yard.currentProductCount < capacity; ++tries) {
        ASSERT_TRUE(w.runUntil([&] { return nearestRipe() != nullptr; }, 10))
            << "no plant ripened; the yard holds " << yard.currentProductCount;
        Production* plant = nearestRipe();
        ASSERT_EQ(shownTomatoes(*plant), 4) << "a ripe plant carries its four tomatoes";
        const int counted = RunStatistics::of(w.world()).harvests();
        ASSERT_TRUE(steer.walkTo(plant->transform().position(), 8)) << "the farmer could not reach a plant";
        w.frames(2);
        EXPECT_FALSE(plant->isBorn) << "walking into a ripe plant picks it";
        EXPECT_EQ(shownTomatoes(*plant), 0) << "its tomatoes leave the plant";
        ASSERT_TRUE(plant->babyProduct);
        EXPECT_TRUE(plant->babyProduct->activeFlag()) << "green tomatoes show while it ripens again";
        EXPECT_GT(RunStatistics::of(w.world()).harvests(), counted)
            << "the pick is counted into the warehouse";
        lastPicked = plant;
    }
    ASSERT_GE(yard.currentProductCount, capacity);
    ASSERT_NE(lastPicked, nullptr);
    ASSERT_GT(lastPicked->rebornTime, 1.0f);
    w.seconds(lastPicked->rebornTime - 1.0f);
    EXPECT_FALSE(lastPicked->isBorn) << "a picked plant takes the farm's regrow time";
    EXPECT_TRUE(w.runUntil([&] { return lastPicked->isBorn; }, 2)) << "a picked plant ripens again";
    EXPECT_EQ(shownTomatoes(*lastPicked), 4);
    EXPECT_FALSE(lastPicked->babyProduct->activeFlag());

    // Load a stackful at the warehouse: the farm's first mission asks for it.
    ASSERT_TRUE(steer.walkTo(testing::centreOf(yard)));
    ASSERT_TRUE(w.runUntil([&] { return stack.isFull; }, 10)) << "the warehouse fills the stack";
    EXPECT_TRUE(w.runUntil([&] { return w.prefs().getInt("missionkey", 0) == first + 1; }, 3))
        << "loading tomatoes passes the farm's first mission";

    // Unload at the juice machine and step aside.
    ASSERT_TRUE(steer.walkTo(testing::centreOf(machine)));
    ASSERT_TRUE(w.runUntil([&] { return stack.count() == 0; }, 10)) << "the machine takes the whole stack";
    ASSERT_TRUE(steer.walkTo(machine.transform().position() + vec3(-1.6f, 0, 0)));

    // The head of the line takes its order bottle by bottle and pays it.
    auto& line = w.get<CustomerManager>("/TomatoFarm/CustomerLine");
    CustomerControl* head = nullptr;
    ASSERT_TRUE(w.runUntil([&] { return RunStatistics::of(w.world()).orders() > 0; }, 90,
                           [&] {
                               if (line.currentCustomer) head = line.currentCustomer.get();
                           }))
        << "no customer's order was paid";
    ASSERT_NE(head, nullptr);
    const int order = head->capacity;
    EXPECT_LE(order, capacity) << "one stackful covers the first order";
    EXPECT_EQ(RunStatistics::of(w.world()).sold(), order);
    ASSERT_TRUE(w.runUntil([&] { return pile.numOfMoney == order; }, 3))
        << "the whole order lies in the money pile as notes";
    EXPECT_EQ(machine.currentCount, capacity - order);

    // Walking onto the pile credits the order at the tomato's price.
    auto& money = w.get<MoneyManager>("/GameManager");
    const float before = money.currentMoney;
    const float price = farm->GetProductPrice(0);
    ASSERT_GT(price, 0.0f);
    ASSERT_TRUE(steer.walkTo(testing::centreOf(pile)));
    ASSERT_TRUE(w.runUntil([&] { return pile.numOfMoney == 0; }, 10)) << "the farmer takes every note";
    EXPECT_TRUE(
        w.runUntil([&] { return money.currentMoney >= before + price * static_cast<float>(order); }, 5))
        << "the balance rose from " << before << " to " << money.currentMoney;
    EXPECT_FLOAT_EQ(money.currentMoney, before + price * static_cast<float>(order));
}

TEST_F(TomatoFarm, TheBigBasketTakesThePlaceOfTheLittleOne) {
    w.prefs().setInt("currentMoney", 5000);
    openFarm();
    ASSERT_TRUE(farmer->equipment_0);
    ASSERT_EQ(farmer->equipments.size(), 3u);
    EXPECT_TRUE(farmer->equipment_0->activeFlag()) << "the farmer starts with its little basket";
    for (auto& piece : farmer->equipments) {
        ASSERT_TRUE(piece);
        EXPECT_FALSE(piece->activeFlag()) << piece->name << " is not bought yet";
    }

    ShopRoom& shop = *farm->shopRoom;
    testing::Steering steer(w, *farmer, *stick);
    ASSERT_TRUE(steer.walkTo(testing::centreOf(shop)));
    engine::SceneObject& menu = w.find("/Canvas/TomatoEquipmentMenu");
    ASSERT_TRUE(w.runUntil([&] { return menu.activeFlag(); }, 2)) << "the shop's menu opens after the dwell";
    finger.tap("/Canvas/TomatoEquipmentMenu/First/Buy");
    EXPECT_EQ(farmer->equipmentLv, 1);
    EXPECT_FALSE(farmer->equipment_0->activeFlag()) << "the little basket is put away";
    EXPECT_TRUE(farmer->equipments[0]->activeFlag()) << "the big basket is carried";
    EXPECT_FALSE(farmer->equipments[1]->activeFlag());
    EXPECT_FALSE(farmer->equipments[2]->activeFlag());
    auto& money = w.get<MoneyManager>("/GameManager");
    EXPECT_FLOAT_EQ(money.currentMoney, 5000.0f - shop.FirstEquipmentPrice);
}

TEST(TomatoFarmContent, NineZonesChainToTheLastAndTheMissionsCloseTheList) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    auto& farm = w.get<FarmManager>("/TomatoFarm");
    EXPECT_EQ(farm.productionType, ProductionType::Tomato);
    ASSERT_FALSE(farm.allFields.empty());
    for (auto& plant : farm.allFields) {
        ASSERT_TRUE(plant);
        EXPECT_EQ(plant->productionType, ProductionType::Tomato) << plant->object().name;
        EXPECT_EQ(plant->bornTomatoes.size(), 4u) << plant->object().name << " carries its own tomatoes";
    }
    ASSERT_TRUE(farm.productOut);
    EXPECT_TRUE(farm.productOut->MachineAni) << "the juice machine plays its show";

    // Zone n opens zone n + 1; only the first is offered at the start; the last opens no farm.
    std::vector<UnlockArea*> zones;
    for (int n = 1; n <= kZones; ++n) {
        auto& zone = w.get<UnlockArea>("/TomatoFarm/UnlockAreas/Zone" + std::to_string(n));
        EXPECT_EQ(zone.objKey, "tomatozone" + std::to_string(n));
        EXPECT_GT(zone.TotalUnlockCost, n > 1 ? zones.back()->TotalUnlockCost : 0) << "each zone costs more";
        EXPECT_FALSE(zone.isUnlockNewFarm) << "there is no farm after the tomato farm";
        EXPECT_FALSE(zone.HideableObjs.empty()) << "zone " << n << " builds something";
        zones.push_back(&zone);
    }
    for (int n = 0; n + 1 < kZones; ++n) {
        ASSERT_EQ(zones[n]->UnlockObjs.size(), 1u) << "zone " << n + 1;
        EXPECT_EQ(zones[n]->UnlockObjs[0].get(), &zones[n + 1]->object())
            << "zone " << n + 1 << " opens the next";
    }
    EXPECT_TRUE(zones.back()->UnlockObjs.empty()) << "the last zone opens nothing more";
    EXPECT_EQ(zones.back()->HideableObjs[0].get(), &w.find("/TomatoFarm/Buildings/Finale"));
    const auto& upgrades = *farm.upgradeRoom;
    EXPECT_EQ(upgrades.helperRequiredUnlock.get(), zones[1]);
    EXPECT_EQ(upgrades.helper2RequiredUnlock.get(), zones[4]);

    // The farm's missions stand together at the end of the list, the last asking for the last zone.
    const auto& panels = w.get<MissionControl>("/Canvas/Missions").MissionPanels;
    ASSERT_GE(panels.size(), static_cast<std::size_t>(kMissions));
    const std::size_t start = panels.size() - kMissions;
    for (int i = 0; i < kMissions; ++i) {
        ASSERT_TRUE(panels[start + i]);
        EXPECT_EQ(panels[start + i]->name, "Mission" + std::to_string(kFirstMission + i));
    }
    auto* last = panels.back()->getComponent<MissionContentControl>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->delegateTarget.get(), &zones.back()->object());
}

TEST_F(TomatoFarm, TheLastZoneRaisesTheMedalAndOpensNoFarm) {
    for (int n = 1; n < kZones; ++n) w.prefs().setInt("tomatozone" + std::to_string(n), 2);
    w.prefs().setInt("tomatozone" + std::to_string(kZones), 1);
    w.prefs().setInt("currentMoney", 40000);
    openFarm();
    auto& zone = w.get<UnlockArea>("/TomatoFarm/UnlockAreas/Zone" + std::to_string(kZones));
    engine::SceneObject& medal = w.find("/TomatoFarm/Buildings/Finale");
    ASSERT_TRUE(zone.object().isActiveInTree()) << "the last zone is offered";
    EXPECT_FALSE(medal.activeFlag()) << "the medal waits for the last zone";
    const int unlockedBefore = w.get<GameManager>("/GameManager").farmButtonControl->unlockedFarmIndex;

    testing::Steering steer(w, *farmer, *stick);
    ASSERT_TRUE(steer.walkTo(zone.transform().position()));
    ASSERT_TRUE(w.runUntil([&] { return zone.isPaidAll; }, 30)) << "standing in the zone pays it";
    EXPECT_TRUE(medal.activeFlag()) << "paying the game's last zone raises the farm medal";
    bool saysSo = false;
    for (auto* label : medal.findAllInTree<engine::TextLabel>())
        if (label->text == "EVERY FARM IS YOURS!") saysSo = label->isActivated();
    EXPECT_TRUE(saysSo) << "the medal tells the player the game is won";
    EXPECT_EQ(w.get<GameManager>("/GameManager").farmButtonControl->unlockedFarmIndex, unlockedBefore)
        << "no farm lies beyond the last";
    EXPECT_FALSE(w.log().contains("every farm is already unlocked"));
    EXPECT_EQ(w.prefs().getInt("tomatozone" + std::to_string(kZones), 0), 2);
}

TEST(TomatoFarmAutoplay, FromASaveThatReachedTheFarmItPicksSellsAndPaysAZone) {
    testing::HeadlessWorld w;
    w.prefs().setInt("keyunlockedfarm", 5);
    w.prefs().setInt("keycurrentfarm", 5);
    // What a player brings from the egg farm.
    w.prefs().setInt("currentMoney", 500);
    w.open("GameScene");
    auto& farm = w.get<FarmManager>("/TomatoFarm");
    std::vector<std::string> paid;
    for (auto* zone : farm.object().findAllInTree<UnlockArea>(true))
        zone->onUnlocked.add([&paid, zone] { paid.push_back(zone->object().name); });
    Autoplay autoplay;
    ASSERT_TRUE(w.runUntil([&] { return !paid.empty(); }, 8 * 60.0, [&] { autoplay.drive(w.world()); }))
        << "the autoplay paid no zone in eight minutes; sold " << RunStatistics::of(w.world()).sold();
    EXPECT_EQ(paid.front(), "Zone1");
    EXPECT_GT(RunStatistics::of(w.world()).orders(), 0);
}

struct Moment {
    double seconds;
    std::string what;
};

TEST(TomatoPace, FromTheFarmsOpeningToItsLastZone) {
#if defined(__SANITIZE_ADDRESS__)
    // The same play as the default build's, many times slower; the short runs above take the
    // tomato farm's paths under the checks.
    GTEST_SKIP() << "the pace is played in the default build";
#endif
    const int first = firstMissionPosition();
    testing::HeadlessWorld w;
    w.prefs().setInt("keyunlockedfarm", 5);
    w.prefs().setInt("keycurrentfarm", 5);
    w.prefs().setInt("missionkey", first);
    w.prefs().setInt("currentMoney", 500);
    w.open("GameScene");
    auto& farm = w.get<FarmManager>("/TomatoFarm");
    ASSERT_TRUE(farm.upgradeRoom && farm.shopRoom);
    const auto now = [&] { return w.world().time().gameSeconds; };
    std::vector<Moment> all;
    std::vector<double> purchases;
    double last = -1;
    for (auto* zone : farm.object().findAllInTree<UnlockArea>(true))
        zone->onUnlocked.add([&, zone] {
            all.push_back({now(), "zone " + zone->object().name});
            purchases.push_back(now());
            if (zone->object().name == "Zone" + std::to_string(kZones)) last = now();
        });
    farm.upgradeRoom->onUpgrade.add([&](FarmUpgradeType kind) {
        all.push_back({now(), std::string("upgrade ") + kFarmUpgradeTypeNames[static_cast<int>(kind)]});
        purchases.push_back(now());
    });
    farm.shopRoom->onShopMade.add([&](int n) {
        all.push_back({now(), "equipment " + std::to_string(n)});
        purchases.push_back(now());
    });
    auto& missions = w.get<MissionControl>("/Canvas/Missions");
    Autoplay autoplay;
    w.runUntil([&] { return last >= 0; }, 130 * 60.0, [&] { autoplay.drive(w.world()); });
    for (const Moment& m : all)
        std::printf("  %6.0f s  %5.1f min  %s\n", m.seconds, m.seconds / 60.0, m.what.c_str());

    ASSERT_GE(last, 0) << "the last zone was not paid in 130 minutes";
    EXPECT_GE(last, 85 * 60.0) << "the tomato farm's last zone";
    EXPECT_LE(last, 105 * 60.0) << "the tomato farm's last zone";
    double before = 0, longest = 0;
    for (double t : purchases) longest = std::max(longest, t - before), before = t;
    EXPECT_LE(longest, 10 * 60.0) << "the longest stretch without a purchase";
    EXPECT_GE(missions.currentMissionIndex, first + kMissions - 1) << "the missions kept up with the farm";
}

} // namespace
} // namespace farmstead
