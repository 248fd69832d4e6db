// Eight game hours of autoplay on the game scene, headless: what the run holds in memory after
// the first hour and after the eighth. A game left running all day must stay as small as it
// was once it had settled: the heap in use, the scene objects, the running sequences and the
// presentation's remembered plays should all be as large at 8 h as at 1 h.
// (`farmstead_bench --benchmark_filter=LongRun`; about a minute.)
#include "app/GameApp.h"
#include "engine/AnimationController.h"
#include "engine/AudioPlayer.h"
#include "engine/ClipPlayer.h"
#include "engine/SceneObject.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/Autoplay.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

struct Held {
    double heapBytes = 0;
    double objects = 0;
    double sequences = 0;
    double remembered = 0; // plays, triggers, states and clips the presentation keeps
};

// The game scene as a player's run has it: reports and log lines go out of the process (here
// nowhere), so what stays in memory is the game's own.
std::unique_ptr<engine::World> openLongRun() {
    engine::WorldServices s;
    s.prefs = engine::Preferences::inMemory();
    s.analytics = std::make_unique<engine::JsonLinesAnalytics>("/dev/null");
    s.log = std::make_unique<engine::StreamLog>(false);
    s.clock = std::make_unique<engine::ManualClock>();
    s.seed = 1;
    auto world = farmstead::makeGameWorld(std::move(s));
    if (!world->openScene("GameScene")) return nullptr;
    return world;
}

Held measure(engine::World& world) {
    Held h;
    const struct mallinfo2 m = mallinfo2();
    h.heapBytes = static_cast<double>(m.uordblks + m.hblkhd);
    h.sequences = static_cast<double>(world.runningSequenceCount());
    world.forEachLiveObject([&](engine::SceneObject& o) {
        h.objects += 1;
        for (auto* audio : o.getComponents<engine::AudioPlayer>()) h.remembered += audio->history.size();
        for (auto* animator : o.getComponents<engine::AnimationController>())
            h.remembered += animator->triggerHistory.size() + animator->stateHistory.size();
        for (auto* clips : o.getComponents<engine::ClipPlayer>()) h.remembered += clips->played.size();
    });
    return h;
}

void BM_LongRunMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto world = openLongRun();
        if (!world) {
            state.SkipWithError("GameScene did not open");
            return;
        }
        platform::HeadlessPlatform platform;
        farmstead::Autoplay autoplay;
        platform.onPollInput = [&autoplay](engine::World& w) { autoplay.drive(w); };
        world->setPlatform(&platform);
        platform.run(*world, 3600.0);
        const Held first = measure(*world);
        platform.run(*world, 7 * 3600.0);
        const Held last = measure(*world);

        state.counters["heap_kB_1h"] = first.heapBytes / 1024.0;
        state.counters["heap_kB_8h"] = last.heapBytes / 1024.0;
        state.counters["heap_kB_per_h"] = (last.heapBytes - first.heapBytes) / 1024.0 / 7.0;
        state.counters["objects_1h"] = first.objects;
        state.counters["objects_8h"] = last.objects;
        state.counters["sequences_1h"] = first.sequences;
        state.counters["sequences_8h"] = last.sequences;
        state.counters["remembered_1h"] = first.remembered;
        state.counters["remembered_8h"] = last.remembered;
    }
}
BENCHMARK(BM_LongRunMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
