// The pace of the wheat farm from a fresh game, played by the autoplay through the joystick
// and the menus' buttons: the first zone is paid within two minutes, the early zones follow
// one every one to three minutes, and the last zone opens the fishing farm after about twenty
// to twenty-five. The run prints when each zone was paid and what was bought in between.
#include "core/GameManager.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "farm/FarmManager.h"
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

    Autoplay autoplay;
    w.runUntil([&] { return fishingFarm; }, 40 * 60.0, [&] { autoplay.drive(w.world()); });
    for (const Moment& m : all)
        std::printf("  %6.0f s  %5.1f min  %s\n", m.seconds, m.seconds / 60.0, m.what.c_str());

    ASSERT_TRUE(fishingFarm) << "the fishing farm was not reached in 40 minutes";
    ASSERT_GE(zones.size(), 8u);
    EXPECT_LE(zones.front().seconds, 120.0) << "the first zone";
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_LE(zones[i].seconds - zones[i - 1].seconds, 180.0) << "early zone " << zones[i].what;
    EXPECT_GE(zones.back().seconds, 18 * 60.0) << "the fishing farm";
    EXPECT_LE(zones.back().seconds, 27 * 60.0) << "the fishing farm";
}

} // namespace
} // namespace farmstead
