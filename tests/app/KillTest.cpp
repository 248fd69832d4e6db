// A session survives the game being killed at any moment. The real executable plays a long headless
// autoplay on one data folder and is killed (SIGKILL) at a random moment, again and again on the same
// folder. After each kill the store must open as it is, never set aside as damaged; the balance must never
// go back past what an earlier kill found written (the autoplay only earns); and at most five host seconds
// of play may be missing. That last figure is measured from the file system, not from the game: the kill
// came no later than five seconds after the last write to the store's files, or after the run started.
//
// ctest runs a short round. FARMSTEAD_KILLS=<n> runs n kills at moments of up to eight seconds and prints
// the figures; FARMSTEAD_KILL_SEED=<n> repeats a round's moments.
#include "GameProcess.h"
#include "core/GameTypes.h"
#include "engine/Preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace farmstead {
namespace {

namespace fs = std::filesystem;

double hostNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// When the file system last saw a write to `file`, on the same clock as hostNow.
std::optional<double> lastWriteTo(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
}

// The store's own files: the database, its write-ahead log, and the journal of the very first save.
const char* const storeFiles[] = {"prefs.sqlite3", "prefs.sqlite3-wal", "prefs.sqlite3-journal"};

std::optional<double> lastWriteToTheStore(const fs::path& data) {
    std::optional<double> last;
    for (const char* name : storeFiles)
        if (const auto at = lastWriteTo(data / name)) last = std::max(last.value_or(*at), *at);
    return last;
}

int damagedFilesIn(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find("prefs.sqlite3.damaged-") == 0) ++count;
    return count;
}

std::optional<long> numberFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0) return std::nullopt;
    return value;
}

// What every farm has bought, each entry only
// ever rising as play goes on: every zone's state with what is paid into it, every upgrade level and
// every piece of equipment owned. A zone on offer whose remaining price was never written still asks its
// full price, above any the farm has.
std::vector<int> farmPurchases(const engine::Preferences& store) {
    std::vector<int> out;
    for (const auto& [zones, farm] :
         {std::pair{"wheatzone", "Wheat"}, std::pair{"fishzone", "Fish"}, std::pair{"sheepzone", "Sheep"},
          std::pair{"crabzone", "Crab"}, std::pair{"eggzone", "Egg"}, std::pair{"tomatozone", "Tomato"}}) {
        for (int n = 1; n <= 9; ++n) {
            const std::string zone = zones + std::to_string(n);
            const int state = store.getInt(zone, 0);
            out.push_back(state * 1'000'000 - (state == 1 ? store.getInt(zone + "remain", 999'999) : 0));
        }
        for (const char* kind : kFarmUpgradeTypeNames)
            out.push_back(store.getInt(std::string("upgradekey") + farm + kind, 0));
        for (int n = 1; n <= 3; ++n)
            out.push_back(store.getInt(std::string("shopkey") + farm + std::to_string(n), 0));
    }
    return out;
}

TEST(KilledGame, NeverLosesItsStoreNorMoreThanFiveSecondsOfPlay) {
    const auto askedKills = numberFromEnvironment("FARMSTEAD_KILLS");
    const long kills = askedKills.value_or(4);
    const auto seed = static_cast<std::uint32_t>(
        numberFromEnvironment("FARMSTEAD_KILL_SEED").value_or(std::random_device{}()));
    std::mt19937 random(seed);
    // The short round keeps to a few seconds, with one kill late enough that a run without its periodic
    // writes would lose more than five seconds.
    const auto killAfter = [&](long kill) {
        if (askedKills) return std::uniform_real_distribution<double>(0.1, 8.0)(random);
        if (kill == 2) return std::uniform_real_distribution<double>(5.5, 6.5)(random);
        return std::uniform_real_distribution<double>(0.1, 1.5)(random);
    };

    testing::ScratchFolder scratch("kill");
    const fs::path data = scratch.path() / "data";
    const fs::path copy = scratch.path() / "check";
    int previousBalance = 10; // a first launch starts with 10
    // A first launch has bought nothing.
    std::vector<int> previousPurchases = farmPurchases(*engine::Preferences::inMemory());
    bool everBought = false;
    int opened = 0;
    double longestLost = 0.0;
    for (long kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1) + " of round " + std::to_string(seed));
        // The child empties the output file only once it runs: the last run's lines must not be read
        // as this one's.
        const fs::path outputFile = scratch.path() / "output.txt";
        fs::remove(outputFile);
        double startedAt = hostNow();
        testing::GameProcess game({"--headless", "--autoplay", "--seconds", "10000000", "--seed",
                                   std::to_string(kill + 1), "--data-dir", data.string()},
                                  outputFile);
        ASSERT_TRUE(game.started());
        // The late kill counts from the moment play begins, the game scene shown: on a loaded machine
        // (the sanitizers' round runs beside many others) start-up alone can take seconds, and nothing
        // is played, so nothing can be lost, before it.
        if (!askedKills && kill == 2) {
            bool playing = false;
            for (int wait = 0; wait < 6000 && !playing && game.running(); ++wait) {
                playing = game.output().find("scene \"GameScene\" shown") != std::string::npos;
                if (!playing) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ASSERT_TRUE(playing) << "the game scene never showed:\n" << game.output();
            startedAt = hostNow();
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(killAfter(kill)));
        ASSERT_TRUE(game.running()) << "the game ended on its own:\n" << game.output();
        const double killedAt = hostNow();
        game.kill();
        ASSERT_TRUE(game.killedBySignal());

        const double lost = killedAt - std::max(lastWriteToTheStore(data).value_or(startedAt), startedAt);
        longestLost = std::max(longestLost, lost);
        EXPECT_LE(lost, 5.0) << "host seconds of play that never reached the store";
        const std::string output = game.output();
        EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
        EXPECT_EQ(output.find("[warning]"), std::string::npos) << output;
        ASSERT_EQ(damagedFilesIn(data), 0) << output;

        // Opened as a copy, so the next run meets the files exactly as the kill left them.
        fs::remove_all(copy);
        fs::create_directories(copy);
        for (const char* name : storeFiles)
            if (fs::exists(data / name)) fs::copy_file(data / name, copy / name);
        engine::RecordingLog log;
        const engine::ManualClock clock;
        const auto store = engine::Preferences::openFile(copy / "prefs.sqlite3", log, clock);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
        EXPECT_TRUE(store->canSave());
        EXPECT_EQ(damagedFilesIn(copy), 0);
        if (log.lines.empty() && store->canSave()) ++opened;
        const int balance = store->getInt("currentMoney", 10);
        const std::vector<int> purchases = farmPurchases(*store);
        bool bought = false;
        for (std::size_t i = 0; i < previousPurchases.size(); ++i) {
            EXPECT_GE(purchases[i], previousPurchases[i]) << "a purchase went back past an earlier write";
            bought = bought || purchases[i] > previousPurchases[i];
        }
        // The balance falls only by what the farmer spent.
        if (!bought) {
            EXPECT_GE(balance, previousBalance) << "the balance went back past an earlier write";
        }
        previousBalance = bought ? balance : std::max(previousBalance, balance);
        previousPurchases = purchases;
        everBought = everBought || bought;
    }
    if (kills >= 3) {
        EXPECT_TRUE(previousBalance > 10 || everBought) << "no earnings were ever saved";
    }
    std::cout << "kills: " << kills << ", store opened: " << opened << ", longest play lost: " << longestLost
              << " s (round " << seed << ")\n";
    RecordProperty("kills", static_cast<int>(kills));
    RecordProperty("storeOpened", opened);
    RecordProperty("longestPlayLostMs", static_cast<int>(longestLost * 1000.0));
}

} // namespace
} // namespace farmstead
