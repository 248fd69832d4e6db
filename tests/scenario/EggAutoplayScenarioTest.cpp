// The autoplay on the egg farm from a save that has just opened it with a few hundred in hand:
// it picks eggs in the barnyard, sells them at the stove, collects the customers' notes and
// pays the farm's zones one after the other, following the farm's missions.
#include "core/FarmButtonControl.h"
#include "core/SaveKeys.h"
#include "economy/UnlockArea.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionControl.h"
#include "player/Player.h"
#include "support/HeadlessWorld.h"
#include "tools/Autoplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace farmstead {
namespace {

TEST(EggAutoplay, PicksSellsAndPaysTheEggFarmsZones) {
    int first = -1;
    {
        testing::HeadlessWorld probe;
        probe.open("GameScene");
        const auto& panels = probe.get<MissionControl>("/Canvas/Missions").MissionPanels;
        for (std::size_t i = 0; i < panels.size(); ++i)
            if (panels[i] && panels[i]->name == "Mission100") first = static_cast<int>(i);
    }
    ASSERT_GT(first, 0) << "the egg farm's missions are listed";
    testing::HeadlessWorld w;
    const FarmButtonControl names;
    w.prefs().setInt(SaveKeys::unlockedFarm(names.unlockedfarmkey).name, 4);
    w.prefs().setInt(SaveKeys::currentFarm(names.farmkey).name, 4);
    w.prefs().setInt("currentMoney", 400);
    w.prefs().setInt("missionkey", first);
    w.open("GameScene");
    auto& farm = w.get<FarmManager>("/EggFarm");
    int picked = 0;
    for (auto& egg : farm.allFields)
        if (egg) egg->onHarvest.add([&] { ++picked; });
    std::vector<std::string> paid;
    for (auto* zone : farm.object().findAllInTree<UnlockArea>(true))
        zone->onUnlocked.add([&, zone] { paid.push_back(zone->object().name); });
    Autoplay autoplay;
    const auto play = [&] { autoplay.drive(w.world()); };
    EXPECT_TRUE(w.runUntil([&] { return paid.size() >= 3; }, 12 * 60.0, play))
        << "three zones of the egg farm paid in twelve minutes; paid " << paid.size();
    EXPECT_GT(picked, 50);
    ASSERT_FALSE(paid.empty());
    EXPECT_EQ(paid.front(), "Zone1") << "the zones are paid in their chain's order";
    EXPECT_GT(w.prefs().getInt("missionkey", 0), first + 3) << "the farm's missions are followed";
}

} // namespace
} // namespace farmstead
