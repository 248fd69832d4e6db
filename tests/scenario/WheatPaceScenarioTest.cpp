// The pace of the wheat farm from a fresh game, played by the autoplay through the joystick
// and the menus' buttons: the first zone is paid within two minutes, the early zones follow
// one every one to three minutes, and the last zone opens the fishing farm after about twenty
// to twenty-five, with the first ten missions passed on the way. The run prints when each zone
// was paid, each mission passed and what was bought in between.
#include "core/GameManager.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/Ui.h"
#include "farm/FarmManager.h"
#include "missions/MissionControl.h"
#include "support/HeadlessWorld.h"
#include "tools/Autoplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace farmstead {
namespace {

struct Moment {
    double seconds;
    std::string what;
};

TEST(WheatPace, FromAFreshGameToTheFishingFarm) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    auto& farm = w.get<FarmManager>("/WheatFarm");
    std::vector<Moment> zones;
    std::vector<Moment> all;
    bool fishingFarm = false;
    const auto now = [&] { return w.world().time().gameSeconds; };
    for (auto* zone : farm.object().findAllInTree<UnlockArea>(true)) {
        zone->onUnlocked.add([&, zone] {
            zones.push_back({now(), zone->object().name});
            all.push_back({now(), "zone " + zone->object().name});
            if (zone->isUnlockNewFarm) fishingFarm = true;
        });
    }
    farm.upgradeRoom->onUpgrade.add([&](FarmUpgradeType kind) {
        all.push_back({now(), std::string("upgrade ") + kFarmUpgradeTypeNames[static_cast<int>(kind)]});
    });
    farm.shopRoom->onShopMade.add([&](int n) { all.push_back({now(), "equipment " + std::to_string(n)}); });

    // Missions passed, seen as the list's position moves on.
    auto& missionList = w.get<MissionControl>("/Canvas/Missions");
    std::vector<Moment> missions;
    int position = -1;
    const auto watchMissions = [&] {
        if (position < 0) position = missionList.currentMissionIndex;
        while (position < missionList.currentMissionIndex) {
            const engine::Transform* goal = missionList.MissionPanels[position]->transform().find("Goal");
            const auto* text = goal ? goal->object().getComponent<engine::TextLabel>() : nullptr;
            ++position;
            missions.push_back(
                {now(), "mission " + std::to_string(position) + (text ? ": " + text->text : "")});
            all.push_back(missions.back());
        }
    };

    Autoplay autoplay;
    w.runUntil([&] { return fishingFarm; }, 40 * 60.0,
               [&] {
                   watchMissions();
                   autoplay.drive(w.world());
               });
    watchMissions();
    for (const Moment& m : all)
        std::printf("  %6.0f s  %5.1f min  %s\n", m.seconds, m.seconds / 60.0, m.what.c_str());

    ASSERT_TRUE(fishingFarm) << "the fishing farm was not reached in 40 minutes";
    ASSERT_GE(zones.size(), 8u);
    EXPECT_LE(zones.front().seconds, 120.0) << "the first zone";
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_LE(zones[i].seconds - zones[i - 1].seconds, 180.0) << "early zone " << zones[i].what;
    EXPECT_GE(missions.size(), 10u) << "the first ten missions are passed before the fishing farm";
    EXPECT_GE(zones.back().seconds, 18 * 60.0) << "the fishing farm";
    EXPECT_LE(zones.back().seconds, 27 * 60.0) << "the fishing farm";
}

} // namespace
} // namespace farmstead
