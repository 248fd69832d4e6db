// A frame of the wheat farm in play: the autoplay walks the farmer from ripe plot to ripe
// plot, plots are harvested and regrow, thrown wheat flies. Measured once the field has
// settled into its rhythm.
#include "app/GameApp.h"
#include "tools/Autoplay.h"

#include <benchmark/benchmark.h>

namespace {

void BM_WheatFieldFrameWithFarmerWalking(benchmark::State& state) {
    engine::WorldServices s;
    s.prefs = engine::Preferences::inMemory();
    s.analytics = std::make_unique<engine::RecordingAnalytics>();
    s.log = std::make_unique<engine::RecordingLog>();
    s.clock = std::make_unique<engine::ManualClock>();
    auto world = farmstead::makeGameWorld(std::move(s));
    if (!world->openScene("GameScene")) {
        state.SkipWithError("GameScene did not open");
        return;
    }
    farmstead::Autoplay autoplay;
    auto frame = [&] {
        autoplay.drive(*world);
        world->frame(1.0f / 60.0f);
    };
    for (int i = 0; i < 60 * 20; ++i) frame();
    for (auto _ : state) frame();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WheatFieldFrameWithFarmerWalking);

} // namespace
