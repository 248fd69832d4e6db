// One headless frame of the whole game in full swing, beside the wheat farm alone: every zone
// of the farms open so far paid, both helpers hired and working, the upgrades a few levels up
// and the first equipment in use on each. With six farms every farm has been shown once and
// so stays active: its helpers harvest and carry, its animals wander and its buyers come and
// go while the farmer plays the last one. Two minutes of autoplay come first so that stacks,
// yards, lines and piles are busy when the frames are timed; the autoplay's own steering is
// left out of the time.
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/SaveKeys.h"
#include "economy/UnlockArea.h"
#include "farm/FarmManager.h"
#include "tools/Autoplay.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

engine::WorldServices services(std::unique_ptr<engine::Preferences> prefs) {
    engine::WorldServices s;
    s.prefs = std::move(prefs);
    s.analytics = std::make_unique<engine::RecordingAnalytics>();
    s.log = std::make_unique<engine::RecordingLog>();
    s.clock = std::make_unique<engine::ManualClock>();
    s.seed = 1;
    return s;
}

// The saved game of a player who has reached the farm `last` and paid every zone of the farms
// up to it. The zones' keys are read off the content, so new zones count without a change here.
std::unique_ptr<engine::World> openInFullSwing(int last) {
    std::vector<std::string> zoneKeys;
    {
        auto scratch = farmstead::makeGameWorld(services(engine::Preferences::inMemory()));
        if (!scratch->openScene("GameScene")) return nullptr;
        auto* gm = scratch->findByTag("GameManager")->getComponent<farmstead::GameManager>();
        for (int i = 0; i <= last && i < static_cast<int>(gm->FarmObjs.size()); ++i)
            if (auto& farm = gm->FarmObjs[static_cast<std::size_t>(i)])
                for (auto* zone : farm->findAllInTree<farmstead::UnlockArea>(true))
                    if (!zone->isUnlockNewFarm || i < last)
                        zoneKeys.push_back(farmstead::SaveKeys::unlockState(zone->objKey).name);
    }
    auto prefs = engine::Preferences::inMemory();
    prefs->setInt("keyunlockedfarm", last);
    prefs->setInt("keycurrentfarm", last);
    for (const std::string& key : zoneKeys) prefs->setInt(key, 2);
    for (int i = 0; i <= last; ++i) {
        const std::string farm = farmstead::kProductionTypeNames[static_cast<std::size_t>(i)];
        for (const char* kind : farmstead::kFarmUpgradeTypeNames)
            prefs->setInt("upgradekey" + farm + kind, 3);
        for (auto hire :
             {farmstead::FarmUpgradeType::UnlockHelper, farmstead::FarmUpgradeType::UnlockHelper2})
            prefs->setInt("upgradekey" + farm + farmstead::farmUpgradeTypeName(hire), 1);
        prefs->setInt("shopkey" + farm + "1", 1);
        prefs->setInt("shopkey" + farm + "selected", 1);
    }
    auto world = farmstead::makeGameWorld(services(std::move(prefs)));
    if (!world->openScene("GameScene")) return nullptr;
    // Every farm once shown stays active: a player who reached the last farm has shown them all.
    auto* gm = world->findByTag("GameManager")->getComponent<farmstead::GameManager>();
    for (int i = 0; i <= last && i < static_cast<int>(gm->FarmObjs.size()); ++i)
        if (auto& farm = gm->FarmObjs[static_cast<std::size_t>(i)]) farm->setActive(true);
    return world;
}

void BM_FarmsInFullSwing(benchmark::State& state) {
    const int farms = static_cast<int>(state.range(0));
    auto world = openInFullSwing(farms - 1);
    if (!world) {
        state.SkipWithError("GameScene did not open");
        return;
    }
    farmstead::Autoplay autoplay;
    for (int i = 0; i < 120 * 60; ++i) {
        autoplay.drive(*world);
        world->frame(1.0f / 60.0f);
    }
    for (auto _ : state) {
        state.PauseTiming();
        autoplay.drive(*world);
        state.ResumeTiming();
        world->frame(1.0f / 60.0f);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FarmsInFullSwing)->Arg(1)->Arg(6)->ArgName("farms");

} // namespace
