// One headless frame of the wheat farm in full swing, the autoplay working the loop: as a
// fresh game has it (one field, no helpers) and fully grown (every zone paid, both helpers
// hired and working, the upgrades a few levels up). Two minutes of play come first, so the
// plots, the stack, the trucks and the pile are all busy when the frames are timed; the
// autoplay's own steering is left out of the time.
#include "app/GameApp.h"
#include "core/GameTypes.h"
#include "tools/Autoplay.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::unique_ptr<engine::World> openWheatFarm(bool grown) {
    engine::WorldServices s;
    s.prefs = engine::Preferences::inMemory();
    if (grown) {
        for (int n = 1; n <= 9; ++n) s.prefs->setInt("wheatzone" + std::to_string(n), 2);
        for (const char* kind : farmstead::kFarmUpgradeTypeNames)
            s.prefs->setInt(std::string("upgradekeyWheat") + kind, 3);
        s.prefs->setInt(std::string("upgradekeyWheat") +
                            farmstead::farmUpgradeTypeName(farmstead::FarmUpgradeType::UnlockHelper),
                        1);
        s.prefs->setInt(std::string("upgradekeyWheat") +
                            farmstead::farmUpgradeTypeName(farmstead::FarmUpgradeType::UnlockHelper2),
                        1);
    }
    s.analytics = std::make_unique<engine::RecordingAnalytics>();
    s.log = std::make_unique<engine::RecordingLog>();
    s.clock = std::make_unique<engine::ManualClock>();
    s.seed = 1;
    auto world = farmstead::makeGameWorld(std::move(s));
    if (!world->openScene("GameScene")) return nullptr;
    return world;
}

void BM_WheatFarmFrame(benchmark::State& state) {
    const bool grown = state.range(0) == 1;
    auto world = openWheatFarm(grown);
    if (!world) {
        state.SkipWithError("GameScene did not open");
        return;
    }
    farmstead::Autoplay autoplay;
    autoplay.setSpendingPolicy(nullptr); // the farm stays as it was set up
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
BENCHMARK(BM_WheatFarmFrame)->Arg(0)->Arg(1)->ArgName("grown");

} // namespace
