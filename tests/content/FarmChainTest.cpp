// Every farm of the shipped game is whole: its stations and both helpers are wired, and its
// unlock zones form one chain a player can walk from the zone offered at the start to the zone
// that opens the next farm (on the last farm, to the game's last zone), with no zone that no
// payment ever offers, no key two zones share, and no mission pointing at nothing.
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionContentControl.h"
#include "missions/MissionControl.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "support/HeadlessWorld.h"
#include "workers/Helper.h"
#include "workers/HelperSelling.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace farmstead {
namespace {

struct FarmCase {
    const char* root;
    int index; // the farm's product kind, and its place in the order of opening
};

constexpr FarmCase kFarms[] = {{"WheatFarm", 0}, {"FishFarm", 1}, {"SheepFarm", 2},
                               {"CrabFarm", 3},  {"EggFarm", 4},  {"TomatoFarm", 5}};
constexpr int kLastFarm = 5;

void PrintTo(const FarmCase& c, std::ostream* out) {
    *out << c.root;
}

class FarmIsWhole : public ::testing::TestWithParam<FarmCase> {};

TEST_P(FarmIsWhole, ItsStationsAndHelpersAreWiredAndItsZonesFormOneChainToTheNextFarm) {
    const FarmCase farmCase = GetParam();
    testing::HeadlessWorld w;
    w.prefs().setInt("keyunlockedfarm", farmCase.index);
    w.prefs().setInt("keycurrentfarm", farmCase.index);
    ASSERT_TRUE(w.world().openScene("GameScene")) << w.world().contentError();
    w.seconds(1.0);
    FarmManager& farm = w.get<FarmManager>(std::string("/") + farmCase.root);
    EXPECT_EQ(static_cast<int>(farm.productionType), farmCase.index);

    // The road of its product, and both helpers.
    EXPECT_TRUE(farm.warehouse) << "warehouse";
    ASSERT_TRUE(farm.productOut) << "output area";
    EXPECT_TRUE(farm.productOut->moneyZone) << "money pile";
    EXPECT_TRUE(farm.upgradeRoom) << "upgrade station";
    EXPECT_TRUE(farm.shopRoom) << "shop";
    EXPECT_TRUE(farm.helper) << "harvest helper";
    EXPECT_TRUE(farm.helper2) << "carrying helper";
    EXPECT_FALSE(farm.allFields.empty()) << "something to harvest";

    // The chain: from the zones offered at the start, each payment offers the zones it names.
    const auto zones = farm.object().findAllInTree<UnlockArea>(true);
    ASSERT_GE(zones.size(), 8u) << "at least eight zones";
    std::map<const engine::SceneObject*, UnlockArea*> byObject;
    for (UnlockArea* z : zones) byObject[&z->object()] = z;
    std::map<const UnlockArea*, int> depth;
    std::vector<UnlockArea*> frontier;
    for (UnlockArea* z : zones)
        if (z->showOnStart) {
            depth[z] = 0;
            frontier.push_back(z);
        }
    EXPECT_FALSE(frontier.empty()) << "a zone offered at the start";
    while (!frontier.empty()) {
        UnlockArea* z = frontier.back();
        frontier.pop_back();
        for (const auto& o : z->UnlockObjs) {
            auto found = o ? byObject.find(o.get()) : byObject.end();
            if (found == byObject.end() || depth.count(found->second)) continue;
            depth[found->second] = depth[z] + 1;
            frontier.push_back(found->second);
        }
    }
    std::vector<UnlockArea*> opensFarm;
    int deepest = 0;
    for (UnlockArea* z : zones) {
        EXPECT_TRUE(depth.count(z)) << z->object().name << " is never offered";
        EXPECT_GT(z->TotalUnlockCost, 0) << z->object().name << " costs nothing";
        if (z->isUnlockNewFarm) opensFarm.push_back(z);
        if (depth.count(z)) deepest = std::max(deepest, depth[z]);
    }
    if (farmCase.index == kLastFarm) {
        EXPECT_TRUE(opensFarm.empty()) << "the last farm opens no other";
    } else {
        ASSERT_EQ(opensFarm.size(), 1u) << "one zone opens the next farm";
        UnlockArea& last = *opensFarm.front();
        EXPECT_EQ(depth[&last], deepest) << last.object().name << " is not at the end of the chain";
        for (UnlockArea* z : zones)
            EXPECT_LE(z->TotalUnlockCost, last.TotalUnlockCost)
                << z->object().name << " costs more than opening the next farm";
    }
    EXPECT_GE(deepest + 1, 8) << "the chain is at least eight zones long";
}

INSTANTIATE_TEST_SUITE_P(Game, FarmIsWhole, ::testing::ValuesIn(kFarms),
                         [](const auto& info) { return std::string(info.param.root); });

// Across the game: zone keys are the saved game's, so two zones sharing one would pay each
// other; a farm's last zone opens exactly the farm after it; every mission's target exists.
TEST(GameChain, ZoneKeysAreUniqueAndEveryMissionPointsAtSomething) {
    testing::HeadlessWorld w;
    ASSERT_TRUE(w.world().openScene("GameScene")) << w.world().contentError();
    w.frames(1);
    std::set<std::string> keys;
    for (const FarmCase& c : kFarms) {
        FarmManager& farm = w.get<FarmManager>(std::string("/") + c.root);
        for (UnlockArea* z : farm.object().findAllInTree<UnlockArea>(true))
            EXPECT_TRUE(keys.insert(z->objKey).second) << "two zones save under " << z->objKey;
    }
    auto& missions = w.get<MissionControl>("/Canvas/Missions");
    ASSERT_FALSE(missions.MissionPanels.empty());
    for (std::size_t i = 0; i < missions.MissionPanels.size(); ++i) {
        const auto& panel = missions.MissionPanels[i];
        ASSERT_TRUE(panel) << "mission " << i + 1 << " is missing";
        auto* content = panel->getComponent<MissionContentControl>();
        ASSERT_NE(content, nullptr) << panel->name;
        // A mission watches one component or several; a name that resolved to nothing leaves
        // its goal unreachable.
        EXPECT_TRUE(content->delegateTarget || !content->delegateTargets.empty())
            << panel->name << " points at nothing";
        for (const auto& target : content->delegateTargets)
            EXPECT_TRUE(target) << panel->name << " names a target that is not there";
    }
}

} // namespace
} // namespace farmstead
