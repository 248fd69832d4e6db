// The autoplay on the shipped crab farm. From a game whose crab farm has just been unlocked, it
// opens the farm through the farm drawer, chases the crabs that are out of their holes, sells
// to the trucks, collects their notes and pays a zone there; and from a save that has just come
// to the beach with a few hundred coins, the pace: the egg farm's zone 75 to 85 minutes later
// (five minutes either side pass), with no ten minutes in which nothing is bought. The pace
// run prints when each zone was paid, each mission passed and what was bought in between.
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "economy/MoneyManager.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/Ui.h"
#include "engine/WallClock.h"
#include "farm/CrabControl.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionControl.h"
#include "player/Player.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "support/HeadlessWorld.h"
#include "tools/Autoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace farmstead {
namespace {

constexpr int kCrabFarm = 3; // in the farm buttons' order

TEST(CrabAutoplay, OpensTheCrabFarmCatchesCrabsSellsAndPaysAZone) {
    testing::HeadlessWorld w;
    const FarmButtonControl names;
    w.prefs().setInt(SaveKeys::unlockedFarm(names.unlockedfarmkey).name, kCrabFarm);
    w.open("GameScene");
    auto& gm = w.get<GameManager>("/GameManager");
    auto& crab = w.get<FarmManager>("/CrabFarm");
    ASSERT_TRUE(crab.productOut && crab.productOut->moneyZone && crab.player) << "the crab farm is laid out";
    int catches = 0, collections = 0;
    std::vector<std::string> zonesPaid;
    for (auto& hole : crab.allFields)
        if (hole) hole->onHarvest.add([&] { ++catches; });
    crab.productOut->moneyZone->onMoneyCollected.add([&] { ++collections; });
    for (auto* zone : crab.object().findAllInTree<UnlockArea>(true))
        zone->onUnlocked.add([&, zone] { zonesPaid.push_back(zone->object().name); });
    Autoplay autoplay;
    const auto play = [&] { autoplay.drive(w.world()); };

    ASSERT_TRUE(w.runUntil([&] { return gm.currentFarmType == ProductionType::Crab; }, 10, play))
        << "the autoplay opened the crab farm";
    EXPECT_TRUE(w.runUntil([&] { return !zonesPaid.empty(); }, 8 * 60.0, play))
        << "a zone of the crab farm was paid";
    EXPECT_GT(catches, 0) << "the farmer caught crabs";
    EXPECT_GT(collections, 0) << "notes the trucks paid were collected";
    EXPECT_EQ(zonesPaid.front(), "Zone1");
}

// Where the crab farm's first mission stands in the list of missions.
int crabMissionsStart() {
    testing::HeadlessWorld probe;
    if (!probe.world().openScene("GameScene")) return -1;
    auto* list = probe.world().findFirst<MissionControl>();
    if (!list) return -1;
    for (std::size_t i = 0; i < list->MissionPanels.size(); ++i)
        if (list->MissionPanels[i] && list->MissionPanels[i]->name == "Mission76") return static_cast<int>(i);
    return -1;
}

// Money a farm earns in its first minutes at level 0, played by an autoplay that spends
// nothing, with every mission passed and today's reward taken: its trade alone.
float earnedAMinute(int farmIndex) {
    testing::HeadlessWorld w;
    w.prefs().setInt("keyunlockedfarm", farmIndex);
    w.prefs().setInt("keycurrentfarm", farmIndex);
    w.prefs().setInt("missionkey", 1000);
    w.prefs().setInt("collectedDay", 1);
    w.prefs().setString("DateInitialized", engine::formatDate(w.clock().now()));
    w.open("GameScene");
    auto* money = w.world().findFirst<MoneyManager>();
    if (!money) return 0.0f;
    Autoplay autoplay;
    autoplay.setSpendingPolicy(nullptr);
    const auto play = [&] { autoplay.drive(w.world()); };
    // The first minute fills the road; the next five are counted.
    w.runUntil([] { return false; }, 60.0, play);
    const float before = money->currentMoney;
    w.runUntil([] { return false; }, 5 * 60.0, play);
    return (money->currentMoney - before) / 5.0f;
}

TEST(CrabIncome, TheBeachEarnsMoreAMinuteThanTheLakeAtTheStart) {
    const float fish = earnedAMinute(1);
    const float crab = earnedAMinute(kCrabFarm);
    std::printf("  a minute at level 0: fishing farm %.0f, crab farm %.0f\n", fish, crab);
    EXPECT_GT(fish, 100.0f) << "the fishing farm trades";
    EXPECT_GT(crab, fish * 1.1f) << "the crab farm earns more a minute than the fishing farm";
}

struct Moment {
    double seconds;
    std::string what;
};

TEST(CrabPace, FromTheBeachsOpeningToTheEggFarm) {
#if defined(__SANITIZE_ADDRESS__)
    // The same play as the default build's, many times slower; the short run above takes the
    // crab farm's paths under the checks.
    GTEST_SKIP() << "the pace is played in the default build";
#endif
    const int first = crabMissionsStart();
    ASSERT_GE(first, 0) << "the crab farm's missions are listed";
    testing::HeadlessWorld w;
    // A player who has just opened the crab farm, with what the last zone left over, and the
    // missions at the crab farm's first.
    w.prefs().setInt("keyunlockedfarm", kCrabFarm);
    w.prefs().setInt("keycurrentfarm", kCrabFarm);
    w.prefs().setInt("currentMoney", 300);
    w.prefs().setInt("missionkey", first);
    w.open("GameScene");
    auto& crab = w.get<FarmManager>("/CrabFarm");
    ASSERT_TRUE(crab.upgradeRoom && crab.shopRoom && crab.productOut);
    const auto now = [&] { return w.world().time().gameSeconds; };
    const double start = now();
    std::vector<Moment> all;
    double eggOpened = -1, lastBuy = start, longestGap = 0;
    const auto bought = [&](std::string what) {
        all.push_back({now(), std::move(what)});
        longestGap = std::max(longestGap, now() - lastBuy);
        lastBuy = now();
    };
    for (auto* zone : crab.object().findAllInTree<UnlockArea>(true))
        zone->onUnlocked.add([&, zone] {
            bought("zone " + zone->object().name);
            if (zone->isUnlockNewFarm) eggOpened = now();
        });
    crab.upgradeRoom->onUpgrade.add([&](FarmUpgradeType kind) {
        bought(std::string("upgrade ") + kFarmUpgradeTypeNames[static_cast<int>(kind)]);
    });
    crab.shopRoom->onShopMade.add([&](int n) { bought("gear " + std::to_string(n)); });
    auto& missions = w.get<MissionControl>("/Canvas/Missions");
    int position = first;
    Autoplay autoplay;
    w.runUntil([&] { return eggOpened >= 0 && now() > eggOpened + 15; }, 110 * 60.0,
               [&] {
                   while (position < missions.currentMissionIndex) {
                       const engine::Transform* goal =
                           missions.MissionPanels[position]->transform().find("Goal");
                       const auto* text = goal ? goal->object().getComponent<engine::TextLabel>() : nullptr;
                       ++position;
                       all.push_back(
                           {now(), "mission " + std::to_string(position) + (text ? ": " + text->text : "")});
                   }
                   autoplay.drive(w.world());
               });
    for (const Moment& m : all)
        std::printf("  %6.0f s  %5.1f min  %s\n", m.seconds - start, (m.seconds - start) / 60.0,
                    m.what.c_str());

    std::printf("  longest stretch without a purchase: %.1f min\n", longestGap / 60.0);
    ASSERT_GE(eggOpened, 0) << "the egg farm was not unlocked";
    EXPECT_GE(eggOpened - start, 70 * 60.0) << "the crab farm";
    EXPECT_LE(eggOpened - start, 90 * 60.0) << "the crab farm";
    EXPECT_LE(longestGap, 10 * 60.0) << "the longest stretch without a purchase";
    EXPECT_EQ(missions.currentMissionIndex, first + 24) << "every mission of the beach is passed";
}

} // namespace
} // namespace farmstead
