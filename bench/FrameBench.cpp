// One headless frame of the game scene: as it starts (one farm shown) and with all six
// farm roots active, as after the player has visited every farm.
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "engine/SceneObject.h"

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<engine::World> gameWorld() {
    engine::WorldServices s;
    s.prefs = engine::Preferences::inMemory();
    s.analytics = std::make_unique<engine::RecordingAnalytics>();
    s.log = std::make_unique<engine::RecordingLog>();
    s.clock = std::make_unique<engine::ManualClock>();
    auto world = farmstead::makeGameWorld(std::move(s));
    if (!world->openScene("GameScene")) return nullptr;
    world->runFrames(2);
    return world;
}

void BM_GameSceneFrame(benchmark::State& state) {
    auto world = gameWorld();
    if (!world) {
        state.SkipWithError("GameScene did not open");
        return;
    }
    if (state.range(0) == 6) {
        auto* gm = world->findWithTag("GameManager")->getComponent<farmstead::GameManager>();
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
