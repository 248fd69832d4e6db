// One headless frame of the game scene: as it starts (one farm shown) and with all six
// farm roots active, as after the player has visited every farm.
#include "bench/BenchWorld.h"
#include "core/GameManager.h"
#include "engine/SceneObject.h"

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<engine::World> gameWorld() {
    auto world = farmstead::bench::openGameScene();
    if (world) world->runFrames(2);
    return world;
}

void BM_GameSceneFrame(benchmark::State& state) {
    auto world = gameWorld();
    if (!world) {
        state.SkipWithError("GameScene did not open");
        return;
    }
    if (state.range(0) == 6) {
        auto* gm = world->findByTag("GameManager")->getComponent<farmstead::GameManager>();
        for (auto& farm : gm->FarmObjs) farm->setActive(true);
        world->runFrames(2);
    }
    for (auto _ : state) world->frame(1.0f / 60.0f);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameSceneFrame)->Arg(1)->Arg(6)->ArgName("activeFarms");

void BM_GameSceneOpen(benchmark::State& state) {
    for (auto _ : state) {
        auto world = gameWorld();
        benchmark::DoNotOptimize(world.get());
    }
}
BENCHMARK(BM_GameSceneOpen)->Unit(benchmark::kMillisecond);

} // namespace
