// What an autosave costs: the frame loop writes the store a couple of host seconds after any change, and
// the game saves on every pause, so a save of a typical batch of changed upgrade levels and amounts has to
// stay well inside a frame's budget on the file store.
#include "engine/Preferences.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 200 keys named like the game's own: a third ints, a third floats, a third strings.
std::vector<std::string> benchKeys() {
    const std::array<const char*, 5> places = {"Wheat", "Field", "Barn", "Market", "Truck"};
    const std::array<const char*, 4> roles = {"Player", "Worker", "Storage", "Seller"};
    std::vector<std::string> keys;
    for (int i = 0; keys.size() < 200; ++i)
        keys.push_back("upgradekey" + std::string(places[i % places.size()]) + roles[i / 5 % roles.size()] +
                       std::to_string(i / 20));
    return keys;
}

// Every key gets a new value each round, so each save really has 200 rows to write.
void changeAll(engine::Preferences& prefs, const std::vector<std::string>& keys, int round) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int value = round * 1000 + static_cast<int>(i);
        switch (i % 3) {
        case 0:
            prefs.setInt(keys[i], value);
            break;
        case 1:
            prefs.setFloat(keys[i], static_cast<float>(value) * 0.5f);
            break;
        default:
            prefs.setString(keys[i], "2026-01-01 12:00:" + std::to_string(value % 60));
            break;
        }
    }
}

// Times save() alone: the 200 sets run with the timer paused.
void BM_PreferencesSave200Keys(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("farmstead-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    engine::RecordingLog log;
    const engine::ManualClock clock;
    const std::vector<std::string> keys = benchKeys();
    {
        const auto prefs = engine::Preferences::openFile(folder / "prefs.sqlite3", log, clock);
        int round = 0;
        for (auto _ : state) {
            state.PauseTiming();
            changeAll(*prefs, keys, ++round);
            state.ResumeTiming();
            if (!prefs->save()) state.SkipWithError("save failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
    fs::remove_all(folder);
}
BENCHMARK(BM_PreferencesSave200Keys)->Unit(benchmark::kMillisecond);

// The frame loop's usual write while the farm earns: the balance and a couple of clocks.
void BM_PreferencesSaveAFewKeys(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("farmstead-bench-few-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    engine::RecordingLog log;
    const engine::ManualClock clock;
    {
        const auto prefs = engine::Preferences::openFile(folder / "prefs.sqlite3", log, clock);
        int round = 0;
        for (auto _ : state) {
            ++round;
            prefs->setInt("currentMoney", round);
            prefs->setString("incomekey0", "2026-01-01 12:00:" + std::to_string(10 + round % 50));
            prefs->setString("dataquit", "2026-01-01 12:01:" + std::to_string(10 + round % 50));
            if (!prefs->save()) state.SkipWithError("save failed");
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_PreferencesSaveAFewKeys)->Unit(benchmark::kMicrosecond);

// The in-memory store's save is only bookkeeping, so here the 200 sets are timed too: together they are
// the whole cost of a batch of changes when nothing reaches disk.
void BM_PreferencesSave200KeysInMemory(benchmark::State& state) {
    const auto prefs = engine::Preferences::inMemory();
    const std::vector<std::string> keys = benchKeys();
    int round = 0;
    for (auto _ : state) {
        changeAll(*prefs, keys, ++round);
        benchmark::DoNotOptimize(prefs->save());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_PreferencesSave200KeysInMemory)->Unit(benchmark::kMicrosecond);

} // namespace
