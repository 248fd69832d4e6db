// Frames of the wheat farm in play. Walking: the farmer crosses the field back and forth
// under the joystick, harvesting, with the thrown wheat flying. In full swing: the autoplay
// runs the whole road (plots, warehouse, output area, trucks loading, notes flying), measured
// once the farm has settled into its rhythm.
#include "bench/BenchWorld.h"
#include "engine/Joystick.h"
#include "engine/SceneObject.h"
#include "tools/Autoplay.h"

#include <benchmark/benchmark.h>

namespace {

void BM_WheatFieldFrameWithFarmerWalking(benchmark::State& state) {
    auto world = farmstead::bench::openGameScene();
    if (!world) {
        state.SkipWithError("GameScene did not open");
        return;
    }
    world->runFrames(2);
    auto* stick = world->findByTag("Joystick")->getComponent<engine::Joystick>();
    long frame = 0;
    auto step = [&] {
        // Up the field for three seconds, then back down, drifting sideways.
        const bool up = (frame / 180) % 2 == 0;
        stick->setDeflection({(frame / 360) % 2 == 0 ? 0.3f : -0.3f, up ? 1.0f : -1.0f});
        world->frame(1.0f / 60.0f);
        ++frame;
    };
    for (int i = 0; i < 600; ++i) step();
    for (auto _ : state) step();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WheatFieldFrameWithFarmerWalking);

void BM_WheatFarmFrameInFullSwing(benchmark::State& state) {
    auto world = farmstead::bench::openGameScene();
    if (!world) {
        state.SkipWithError("GameScene did not open");
        return;
    }
    farmstead::Autoplay autoplay;
    auto step = [&] {
        autoplay.drive(*world);
        world->frame(1.0f / 60.0f);
    };
    for (int i = 0; i < 60 * 90; ++i) step();
    for (auto _ : state) step();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WheatFarmFrameInFullSwing);

} // namespace
