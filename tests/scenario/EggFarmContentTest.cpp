// The egg farm's content as shipped: its zones form one chain from the zone offered at the
// start to the one that opens the tomato farm, the helpers wait for the hut's and the shed's
// zones, its missions run from the first egg to that last zone, and paying the last zone in
// play opens the tomato farm.
#include "economy/MoneyManager.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/Joystick.h"
#include "farm/FarmManager.h"
#include "missions/MissionContentControl.h"
#include "missions/MissionControl.h"
#include "player/Player.h"
#include "support/HeadlessWorld.h"
#include "support/Playing.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace farmstead {
namespace {

// The zones in the order paying them offers them, from the one shown at the start.
std::vector<UnlockArea*> chainOf(FarmManager& farm) {
    std::vector<UnlockArea*> chain;
    UnlockArea* next = nullptr;
    for (auto* zone : farm.object().findAllInTree<UnlockArea>(true))
        if (zone->showOnStart) next = zone;
    std::set<UnlockArea*> seen;
    while (next && seen.insert(next).second) {
        chain.push_back(next);
        UnlockArea* following = nullptr;
        for (auto& object : next->UnlockObjs)
            if (object)
                if (auto* zone = object->getComponent<UnlockArea>()) following = zone;
        next = following;
    }
    return chain;
}

TEST(EggFarmContent, NineZonesInOneChainEndInTheTomatoFarmAndTheHelpersWaitForTheirs) {
    testing::HeadlessWorld w;
    w.prefs().setInt("keyunlockedfarm", 4);
    w.prefs().setInt("keycurrentfarm", 4);
    ASSERT_TRUE(w.world().openScene("GameScene")) << w.world().contentError();
    w.frames(2);
    auto& farm = w.get<FarmManager>("/EggFarm");
    const auto all = farm.object().findAllInTree<UnlockArea>(true);
    const auto chain = chainOf(farm);
    ASSERT_EQ(all.size(), 9u);
    ASSERT_EQ(chain.size(), all.size()) << "every zone is reached from the first";
    for (std::size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain[i]->isUnlockNewFarm, i + 1 == chain.size()) << chain[i]->object().name;
    for (std::size_t i = 1; i < chain.size(); ++i)
        EXPECT_GT(chain[i]->TotalUnlockCost, chain[i - 1]->TotalUnlockCost) << "each zone costs more";
    UpgradeRoom& room = *farm.upgradeRoom;
    ASSERT_TRUE(room.helperRequiredUnlock && room.helper2RequiredUnlock);
    EXPECT_EQ(room.helperRequiredUnlock->object().name, "Zone2") << "the helper's hut";
    EXPECT_EQ(room.helper2RequiredUnlock->object().name, "Zone5") << "the carrier's shed";

    // Twenty-four missions, Mission100 to Mission123 in a row, the last paying the last zone.
    const auto& panels = w.get<MissionControl>("/Canvas/Missions").MissionPanels;
    int first = -1;
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panels[i] && panels[i]->name == "Mission100") first = static_cast<int>(i);
    ASSERT_GE(first, 0);
    ASSERT_LE(static_cast<std::size_t>(first + 24), panels.size());
    for (int n = 0; n < 24; ++n) EXPECT_EQ(panels[first + n]->name, "Mission" + std::to_string(100 + n));
    const auto* last = panels[first + 23]->getComponent<MissionContentControl>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->delegateTarget.get(), &chain.back()->object());
}

TEST(EggFarmContent, PayingTheLastZoneOpensTheTomatoFarm) {
    testing::HeadlessWorld w;
    w.prefs().setInt("keyunlockedfarm", 4);
    w.prefs().setInt("keycurrentfarm", 4);
    // A save that has paid the first eight zones, and so been offered the ninth.
    for (int n = 1; n <= 8; ++n) w.prefs().setInt("eggzone" + std::to_string(n), 2);
    w.prefs().setInt("eggzone9", 1);
    w.prefs().setInt("currentMoney", 100000);
    w.open("GameScene");
    w.frames(2);
    auto& farm = w.get<FarmManager>("/EggFarm");
    const auto chain = chainOf(farm);
    ASSERT_EQ(chain.size(), 9u);
    UnlockArea& last = *chain.back();
    ASSERT_TRUE(last.object().isActiveInTree()) << "the last zone is on offer";
    testing::Steering steer(w, *farm.player, w.get<engine::Joystick>("/Joystick"));
    ASSERT_TRUE(steer.walkTo(last.transform().position()));
    EXPECT_TRUE(w.runUntil([&] { return w.prefs().getInt("keyunlockedfarm", 0) == 5; }, 10))
        << "the tomato farm is open";
    EXPECT_TRUE(last.isPaidAll);
}

} // namespace
} // namespace farmstead
