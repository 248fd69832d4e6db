// The autoplay on the shipped fishing farm. From a game whose fishing farm has just been
// unlocked, it opens the farm through the farm drawer, jumps into the water through an edge,
// catches fish, jumps out, sells through the customers, collects the notes and pays a zone
// there; it reads the mission card once it folds away and saves for what it asks; and from a
// fresh game, the pace: the fishing farm's first sale soon after it opens, and the sheep farm's
// unlock 45 to 60 minutes later (five minutes either side pass). The pace run prints when each
// zone was paid, each mission passed and what was bought in between.
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/Ui.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionContentControl.h"
#include "missions/MissionControl.h"
#include "player/Player.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "support/HeadlessWorld.h"
#include "tools/Autoplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace farmstead {
namespace {

// What happened on the fishing farm, as the autoplay played it.
struct FishingLog {
    int drawerPresses = 0; // farm buttons pressed in the drawer
    int jumpsIn = 0;
    int jumpsOut = 0;
    int catches = 0; // fish the farmer caught
    int collections = 0;
    std::vector<std::string> zonesPaid;
    bool wasInWater = false;

    void watch(FarmManager& farm, FarmButtonControl& row) {
        for (auto& button : row.Farmbuttons)
            if (button) button->onPressed.add([this] { ++drawerPresses; });
        for (auto& spot : farm.allFields)
            if (spot) spot->onHarvest.add([this] { ++catches; });
        farm.productOut->moneyZone->onMoneyCollected.add([this] { ++collections; });
        for (auto* zone : farm.object().findAllInTree<UnlockArea>(true))
            zone->onUnlocked.add([this, zone] { zonesPaid.push_back(zone->object().name); });
    }
    // Each frame: the farmer's jumps, seen as it goes into and out of the water.
    void look(const Player& farmer) {
        if (farmer.isInWater != wasInWater) ++(farmer.isInWater ? jumpsIn : jumpsOut);
        wasInWater = farmer.isInWater;
    }
};

TEST(FishAutoplay, OpensTheFishingFarmFishesSellsAndPaysAZone) {
    testing::HeadlessWorld w;
    const FarmButtonControl names;
    w.prefs().setInt(SaveKeys::unlockedFarm(names.unlockedfarmkey).name, 1);
    w.open("GameScene");
    auto& gm = w.get<GameManager>("/GameManager");
    auto& fish = w.get<FarmManager>("/FishFarm");
    ASSERT_TRUE(fish.productOut && fish.productOut->moneyZone && fish.player)
        << "the fishing farm is laid out";
    FishingLog log;
    log.watch(fish, *gm.farmButtonControl);
    Autoplay autoplay;
    const auto play = [&] {
        autoplay.drive(w.world());
        log.look(*fish.player);
    };

    ASSERT_TRUE(w.runUntil([&] { return gm.currentFarmType == ProductionType::Fish; }, 10, play))
        << "the autoplay opened the fishing farm";
    EXPECT_EQ(log.drawerPresses, 1) << "through the farm's button in the drawer";
    EXPECT_TRUE(w.runUntil([&] { return !log.zonesPaid.empty(); }, 8 * 60.0, play))
        << "a zone of the fishing farm was paid";
    EXPECT_GT(log.jumpsIn, 0);
    EXPECT_GT(log.jumpsOut, 0);
    EXPECT_GT(log.catches, 0);
    EXPECT_GT(log.collections, 0) << "notes the customers paid were collected";
}

// Later in the list the mission card folds into a button half a minute after it shows: the
// autoplay taps it, reads that the mission wants the rowing boat, and saves for it before any
// zone.
TEST(FishAutoplay, ReadsAFoldedMissionCardAndSavesForWhatItAsks) {
    testing::HeadlessWorld w;
    const FarmButtonControl names;
    w.prefs().setInt(SaveKeys::unlockedFarm(names.unlockedfarmkey).name, 1);
    w.prefs().setInt(SaveKeys::currentFarm(names.farmkey).name, 1);
    w.prefs().setInt("missionkey", MissionControl::hideMissionPoint);
    w.open("GameScene");
    w.frames(2);
    auto& fish = w.get<FarmManager>("/FishFarm");
    auto& missions = w.get<MissionControl>("/Canvas/Missions");
    ASSERT_TRUE(fish.shopRoom && fish.productOut) << "the fishing farm is laid out";
    const MissionContentControl* asked = missions.currentMission();
    ASSERT_NE(asked, nullptr);
    ASSERT_EQ(MissionContentControl::kindOf(asked->missionIndex), MissionContentControl::Kind::BuyEquipment)
        << "the list's mission at the folding point buys a boat";
    int boats = 0;
    std::vector<std::string> zonesBefore;
    fish.shopRoom->onShopMade.add([&](int) { ++boats; });
    for (auto* zone : fish.object().findAllInTree<UnlockArea>(true))
        zone->onUnlocked.add([&, zone] {
            if (boats == 0) zonesBefore.push_back(zone->object().name);
        });
    bool folded = false;
    Autoplay autoplay;
    EXPECT_TRUE(w.runUntil([&] { return boats > 0; }, 6 * 60.0,
                           [&] {
                               folded = folded || missions.currentMission() == nullptr;
                               autoplay.drive(w.world());
                           }))
        << "the boat the mission asks for was bought";
    EXPECT_TRUE(folded) << "the card folded on the way";
    EXPECT_TRUE(zonesBefore.empty()) << "a zone was paid first: " << zonesBefore.front();
}

struct Moment {
    double seconds;
    std::string what;
};

TEST(FishPace, FromTheWheatFarmThroughTheFishingFarmToTheSheepFarm) {
#if defined(__SANITIZE_ADDRESS__)
    // The same play as the default build's, fifteen times slower; the short runs above take the
    // fishing farm's paths under the checks.
    GTEST_SKIP() << "the pace is played in the default build";
#endif
    testing::HeadlessWorld w;
    w.open("GameScene");
    auto& gm = w.get<GameManager>("/GameManager");
    auto& fish = w.get<FarmManager>("/FishFarm");
    ASSERT_TRUE(fish.productOut && fish.productOut->moneyZone && fish.upgradeRoom && fish.shopRoom)
        << "the fishing farm is laid out";
    const auto now = [&] { return w.world().time().gameSeconds; };
    std::vector<Moment> all;
    double fishOpened = -1, switched = -1, firstSale = -1, sheepOpened = -1;
    for (auto* zone : w.get<FarmManager>("/WheatFarm").object().findAllInTree<UnlockArea>(true))
        if (zone->isUnlockNewFarm) zone->onUnlocked.add([&] { fishOpened = now(); });
    for (auto* zone : fish.object().findAllInTree<UnlockArea>(true))
        zone->onUnlocked.add([&, zone] {
            all.push_back({now(), "zone " + zone->object().name});
            if (zone->isUnlockNewFarm) sheepOpened = now();
        });
    fish.upgradeRoom->onUpgrade.add([&](FarmUpgradeType kind) {
        all.push_back({now(), std::string("upgrade ") + kFarmUpgradeTypeNames[static_cast<int>(kind)]});
    });
    fish.shopRoom->onShopMade.add([&](int n) { all.push_back({now(), "boat " + std::to_string(n)}); });
    MoneyZone& pile = *fish.productOut->moneyZone;

    // Missions passed on the fishing farm, seen as the list's position moves on.
    auto& missionList = w.get<MissionControl>("/Canvas/Missions");
    int position = -1, fishMissions = 0;
    const auto watchMissions = [&] {
        if (position < 0 || switched < 0) position = missionList.currentMissionIndex;
        while (position < missionList.currentMissionIndex) {
            const engine::Transform* goal = missionList.MissionPanels[position]->transform().find("Goal");
            const auto* text = goal ? goal->object().getComponent<engine::TextLabel>() : nullptr;
            ++position;
            ++fishMissions;
            all.push_back({now(), "mission " + std::to_string(position) + (text ? ": " + text->text : "")});
        }
    };

    Autoplay autoplay;
    w.runUntil([&] { return sheepOpened >= 0; }, 100 * 60.0,
               [&] {
                   watchMissions();
                   autoplay.drive(w.world());
                   if (switched < 0 && gm.currentFarmType == ProductionType::Fish) {
                       switched = now();
                       all.push_back({now(), "on the fishing farm"});
                   }
                   if (firstSale < 0 && pile.targetAmount > 0) {
                       firstSale = now();
                       all.push_back({now(), "first order paid"});
                   }
               });
    const double since = fishOpened;
    for (const Moment& m : all)
        std::printf("  %6.0f s  %5.1f min (+%4.1f)  %s\n", m.seconds, m.seconds / 60.0,
                    (m.seconds - since) / 60.0, m.what.c_str());

    ASSERT_GE(fishOpened, 0) << "the fishing farm was not reached";
    ASSERT_GE(switched, 0) << "the autoplay did not open the fishing farm";
    EXPECT_LE(switched - fishOpened, 10.0) << "the fishing farm is opened as soon as it is unlocked";
    ASSERT_GE(firstSale, 0) << "nothing was sold on the fishing farm";
    EXPECT_LE(firstSale - switched, 120.0) << "the fishing farm's first sale";
    ASSERT_GE(sheepOpened, 0) << "the sheep farm was not unlocked";
    EXPECT_GE(sheepOpened - fishOpened, 40 * 60.0) << "the sheep farm";
    EXPECT_LE(sheepOpened - fishOpened, 65 * 60.0) << "the sheep farm";
}

} // namespace
} // namespace farmstead
