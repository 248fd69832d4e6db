// The frame loop writes the store a few host seconds after any change, however fast game time runs: a
// headless hour that passes in seconds must neither write every few frames nor go unsaved. The host
// clock is the fixture's manual one, so host seconds pass without waiting for them.
#include "engine/World.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace farmstead {
namespace {

namespace fs = std::filesystem;

struct Pace {
    const char* name;
    int frames;
    // Host seconds the frame with this index takes.
    std::function<double(int)> frameSeconds;
};

std::string paceName(const ::testing::TestParamInfo<Pace>& info) {
    return info.param.name;
}

void PrintTo(const Pace& pace, std::ostream* out) {
    *out << pace.name;
}

class StoreWrites : public ::testing::TestWithParam<Pace> {};

// Earnings change the store every frame, the worst case for both rules. A frame cannot be interrupted to
// write, so a change waits at most the delay and one frame: within five seconds for any frame under three.
TEST_P(StoreWrites, EveryChangeIsWrittenWithinFiveHostSecondsAndNotMoreOftenThanTheDelay) {
    const Pace& pace = GetParam();
    testing::HeadlessWorld w;
    std::optional<double> oldestUnsaved;
    double longestWait = 0.0, slowestFrame = 0.0;
    int writes = 0;
    for (int frame = 0; frame < pace.frames; ++frame) {
        // The change comes at the start of the frame, the frame's work takes its time, the write ends it.
        w.prefs().setInt("currentMoney", frame + 1);
        if (!oldestUnsaved) oldestUnsaved = w.hostClock().seconds();
        const double frameSeconds = pace.frameSeconds(frame);
        slowestFrame = std::max(slowestFrame, frameSeconds);
        w.hostClock().advance(frameSeconds);
        w.frames(1);
        if (w.prefs().pendingChanges() == 0) {
            ++writes;
            longestWait = std::max(longestWait, w.hostClock().seconds() - *oldestUnsaved);
            oldestUnsaved.reset();
        }
    }
    const double hostSeconds = w.hostClock().seconds();
    ASSERT_GT(hostSeconds, 10.0) << "long enough for several writes";
    if (oldestUnsaved) longestWait = std::max(longestWait, hostSeconds - *oldestUnsaved);
    EXPECT_LE(longestWait, 5.0);
    EXPECT_LE(longestWait, engine::World::storeWriteDelay + slowestFrame + 1e-9);
    EXPECT_GE(writes, static_cast<int>(hostSeconds / 5.0));
    EXPECT_LE(writes, static_cast<int>(hostSeconds / engine::World::storeWriteDelay) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Paces, StoreWrites,
    ::testing::Values(
        // 216 000 frames of 1/60 game second in 12 host seconds, as a fast machine runs them.
        Pace{"HeadlessHourInTwelveHostSeconds", 216000, [](int) { return 12.0 / 216000; }},
        Pace{"WindowAtSixtyFramesASecond", 1800, [](int) { return 1.0 / 60; }},
        Pace{"SlowMachineAtTwoFramesASecond", 60, [](int) { return 0.5; }},
        Pace{"FramesSlowerThanTheDelay", 12, [](int) { return 3.0; }},
        Pace{"FastFramesWithStallsOfTwoAndAHalfSeconds", 3000,
             [](int frame) { return frame % 357 == 356 ? 2.5 : 1.0 / 120; }}),
    paceName);

TEST(StoreWrite, NothingIsWrittenBeforeTheDelayHowMuchGameTimeSoEverPasses) {
    testing::HeadlessWorld w;
    w.prefs().setInt("currentMoney", 5);
    w.seconds(3600.0); // a headless game hour in no host time at all
    EXPECT_GT(w.prefs().pendingChanges(), 0u);
    w.hostClock().advance(engine::World::storeWriteDelay);
    w.frames(1);
    EXPECT_EQ(w.prefs().pendingChanges(), 0u);
}

// The write reaches the file itself: dropping the world without a quit, as a kill would, keeps it.
TEST(StoreWrite, TheWriteReachesTheFileWithoutAQuit) {
    const fs::path folder =
        fs::temp_directory_path() / ("farmstead-store-write-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const fs::path file = folder / "prefs.sqlite3";
    engine::RecordingLog log;
    const engine::ManualClock clock;
    {
        testing::HeadlessWorld w(engine::Preferences::openFile(file, log, clock));
        w.prefs().setInt("currentMoney", 1234);
        w.frames(1);
        w.hostClock().advance(engine::World::storeWriteDelay);
        w.frames(1);
        EXPECT_TRUE(w.prefs().savedAnything());
        w.prefs().setInt("currentMoney", 99); // not yet due: lost with the world
        w.frames(1);
    }
    EXPECT_EQ(engine::Preferences::openFile(file, log, clock)->getInt("currentMoney"), 1234);
    EXPECT_TRUE(log.lines.empty());
    fs::remove_all(folder);
}

} // namespace
} // namespace farmstead
