// The autoplay on the shipped sheep farm, from a save that has just opened it with a few
// hundred in hand, as a player arrives from the fishing farm: it chases the wandering sheep
// (they move on as it walks up, and bolt once shorn), sells through the wool machine, collects
// and pays a zone; and the pace, from that save to the zone that opens the crab farm, about an
// hour with never ten minutes without a purchase. The pace run prints what was bought when.
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionControl.h"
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

struct Moment {
    double seconds;
    std::string what;
};

// A save whose sheep farm was just opened, the fishing farm's missions done.
void seedSheepFarm(testing::HeadlessWorld& w) {
    const FarmButtonControl names;
    w.prefs().setInt(SaveKeys::unlockedFarm(names.unlockedfarmkey).name, 2);
    w.prefs().setInt(SaveKeys::currentFarm(names.farmkey).name, 2);
    w.prefs().setInt("missionkey", 51);
    w.prefs().setInt("currentMoney", 300);
}

// Everything bought on the farm, and each sheep shorn by the farmer, as it happens.
struct SheepLog {
    std::vector<Moment> bought;
    int shorn = 0;
    int collections = 0;
    std::vector<std::string> zonesPaid;
    double crabFarmAt = -1;

    void watch(testing::HeadlessWorld& w, FarmManager& farm) {
        const auto now = [&w] { return w.world().time().gameSeconds; };
        for (auto& sheep : farm.allFields)
            if (sheep) sheep->onHarvest.add([this] { ++shorn; });
        farm.productOut->moneyZone->onMoneyCollected.add([this] { ++collections; });
        for (auto* zone : farm.object().findAllInTree<UnlockArea>(true))
            zone->onUnlocked.add([this, zone, now] {
                zonesPaid.push_back(zone->object().name);
                bought.push_back({now(), "zone " + zone->object().name});
                if (zone->isUnlockNewFarm) crabFarmAt = now();
            });
        farm.upgradeRoom->onUpgrade.add([this, now](FarmUpgradeType kind) {
            bought.push_back(
                {now(), std::string("upgrade ") + kFarmUpgradeTypeNames[static_cast<int>(kind)]});
        });
        farm.shopRoom->onShopMade.add([this, now](int n) {
            bought.push_back({now(), "equipment " + std::to_string(n)});
        });
    }
};

TEST(SheepAutoplay, ShearsWanderingSheepSellsAndPaysAZone) {
    testing::HeadlessWorld w;
    seedSheepFarm(w);
    w.open("GameScene");
    w.frames(2);
    auto& gm = w.get<GameManager>("/GameManager");
    ASSERT_EQ(gm.currentFarmType, ProductionType::Sheep);
    auto& farm = w.get<FarmManager>("/SheepFarm");
    SheepLog log;
    log.watch(w, farm);
    Autoplay autoplay;
    // The balance brought along covers most of the first zone; the second is paid from wool sold.
    EXPECT_TRUE(
        w.runUntil([&] { return log.zonesPaid.size() >= 2; }, 6 * 60.0, [&] { autoplay.drive(w.world()); }))
        << "two zones of the sheep farm were paid";
    ASSERT_FALSE(log.zonesPaid.empty());
    EXPECT_EQ(log.zonesPaid.front(), "Zone1");
    EXPECT_GE(log.shorn, 10) << "the farmer shore the sheep it chased";
    EXPECT_GT(log.collections, 0) << "notes the customers paid were collected";
}

TEST(SheepPace, FromItsOpeningToTheCrabFarm) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the pace is played in the default build";
#endif
    testing::HeadlessWorld w;
    seedSheepFarm(w);
    w.open("GameScene");
    w.frames(2);
    auto& farm = w.get<FarmManager>("/SheepFarm");
    SheepLog log;
    log.watch(w, farm);
    const double start = w.world().time().gameSeconds;
    Autoplay autoplay;
    w.runUntil([&] { return log.crabFarmAt >= 0; }, 90 * 60.0, [&] { autoplay.drive(w.world()); });
    double longestWait = 0, last = start;
    for (const Moment& m : log.bought) {
        std::printf("  %6.0f s  %5.1f min  %s\n", m.seconds, (m.seconds - start) / 60.0, m.what.c_str());
        longestWait = std::max(longestWait, m.seconds - last);
        last = m.seconds;
    }
    std::printf("  %d sheep shorn by the farmer\n", log.shorn);
    ASSERT_GE(log.crabFarmAt, 0) << "the crab farm was not unlocked";
    EXPECT_GE(log.crabFarmAt - start, 55 * 60.0) << "the sheep farm";
    EXPECT_LE(log.crabFarmAt - start, 75 * 60.0) << "the sheep farm";
    EXPECT_LE(longestWait, 10 * 60.0) << "a stretch without a purchase";
}

} // namespace
} // namespace farmstead
