// Saved settings and balance, the daily reward calendar, absence timers, and the single
// saved-state component that survives scene changes.
#include "core/DataManager.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace farmstead {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// Opening this text a second time brings in a second DataManager, which is how the test of the
// later copy gets one.
const char* kOneDataManager = R"({"objects": [{"name": "Data", "components": [{"type": "DataManager"}]}]})";

// Each test gets its own world, with its own store, clock and log. dm is a plain pointer to the
// component that DataManager::instance names, and it stays null until start() has run.
class DataManagerTest : public ::testing::Test {
protected:
    // Called by each test rather than from SetUp, so that a test can first put values in the store
    // for the component to load. It returns void because the ASSERT macros leave a function with a
    // bare return.
    void start() {
        ASSERT_TRUE(w.openText(kOneDataManager)) << w.world().contentError();
        dm = DataManager::instance.get();
        ASSERT_NE(dm, nullptr);
    }
    testing::HeadlessWorld w;
    DataManager* dm = nullptr;
};

// Nothing is stored before start(), so these are the values used when keys are absent. A reward is
// already due although none was ever collected.
TEST_F(DataManagerTest, FirstLaunchDefaults) {
    start();
    EXPECT_EQ(dm->currentMoney, 10);
    EXPECT_FALSE(dm->m_isSfxOff);
    EXPECT_FALSE(dm->m_isMusicOff);
    EXPECT_FALSE(dm->m_isVibrationOff);
    EXPECT_EQ(dm->buildLvIndex, 1);
    EXPECT_EQ(dm->GetCurrentRewardDay(), 0);
    EXPECT_TRUE(dm->ShouldHaveDailyReward());
    EXPECT_EQ(DataManager::MoneyFormatting(dm->currentMoney), "10");
}

// The values must be stored before start(), which is when they are loaded. A 2 is not taken for
// "on", and a value of the wrong kind isn't converted: the text "1" leaves vibration on, and the
// float 0 gives build index 1, not 0.
TEST_F(DataManagerTest, LoadReadsFlagsOnlyWhenExactlyOne) {
    w.prefs().setInt("sfx", 1);
    w.prefs().setInt("music", 2);
    w.prefs().setString("Vibration", "1"); // wrong kind: absent
    w.prefs().setInt("currentMoney", 1234);
    w.prefs().setFloat("lastbuildindex", 0.0f); // wrong kind: the default
    start();
    EXPECT_TRUE(dm->m_isSfxOff);
    EXPECT_FALSE(dm->m_isMusicOff);
    EXPECT_FALSE(dm->m_isVibrationOff);
    EXPECT_EQ(dm->currentMoney, 1234);
    EXPECT_EQ(dm->buildLvIndex, 1);
}

TEST_F(DataManagerTest, SaveWritesFlagsAndMoneyAndFlushes) {
    start();
    dm->m_isMusicOff = true;
    dm->currentMoney = 77;
    dm->Save();
    // The fallback of -1 is a value Save never writes here, so a missing key can't pass for a
    // stored 0.
    EXPECT_EQ(w.prefs().getInt("music", -1), 1);
    EXPECT_EQ(w.prefs().getInt("sfx", -1), 0);
    EXPECT_EQ(w.prefs().getInt("currentMoney", -1), 77);
    // No pending changes means that Save flushed the store. SaveCoin below changes the stored
    // balance but leaves the flush to someone else.
    EXPECT_EQ(w.prefs().pendingChanges(), 0u);
    dm->SaveCoin(5);
    EXPECT_EQ(w.prefs().getInt("currentMoney", -1), 5);
    EXPECT_GT(w.prefs().pendingChanges(), 0u) << "SaveCoin does not flush";
}

TEST_F(DataManagerTest, RewardDaysCountWholeDaysSinceTheLastCollection) {
    start();
    dm->CollectReward();
    EXPECT_EQ(w.prefs().pendingChanges(), 0u);
    EXPECT_EQ(dm->GetCurrentRewardDay(), 1);
    struct Step {
        TimeSpan after;
        int days;
        bool reward;
    };
    // The clock is never set back between steps, so the times add up: 0 h, 23 h 59 min, 24 h, then
    // 48 h since the collection, giving 0, 0, 1 and 2 whole days.
    const Step steps[] = {
        {TimeSpan::fromSeconds(0), 0, false},
        {TimeSpan::fromHours(23) + TimeSpan::fromMinutes(59), 0, false},
        {TimeSpan::fromMinutes(1), 1, true}, // 24 h in all
        {TimeSpan::fromHours(24), 2, true},
    };
    for (const auto& s : steps) {
        w.clock().advance(s.after);
        EXPECT_EQ(dm->GetDaysPassed(), s.days) << formatDate(w.clock().now());
        EXPECT_EQ(dm->ShouldHaveDailyReward(), s.reward) << formatDate(w.clock().now());
    }
}

TEST_F(DataManagerTest, CalendarEndsAfterFiveRewards) {
    start();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(dm->ShouldHaveDailyReward()) << "reward " << i + 1;
        dm->CollectReward();
        // An hour more than the wait, so the next reward is due on each pass. After the fifth,
        // even 400 days more bring nothing.
        w.clock().advance(TimeSpan::fromHours(25));
    }
    EXPECT_EQ(dm->GetCurrentRewardDay(), 5);
    w.clock().advance(TimeSpan::fromDays(400));
    EXPECT_FALSE(dm->ShouldHaveDailyReward());
}

// With two rewards collected and no date to count from, the wait can't be measured, and the reward
// is offered rather than withheld.
TEST_F(DataManagerTest, RewardAvailableWithoutADateOnceStarted) {
    start();
    w.prefs().setInt("collectedDay", 2);
    EXPECT_TRUE(dm->ShouldHaveDailyReward());
    w.prefs().setString("DateInitialized", "");
    EXPECT_TRUE(dm->ShouldHaveDailyReward()) << "an empty text is no date";
}

TEST_F(DataManagerTest, AnUnreadableRewardDateCountsAsNow) {
    start();
    w.prefs().setInt("collectedDay", 2);
    w.prefs().setString("DateInitialized", "yesterday-ish");
    // Asking also repairs the store: the unreadable text is replaced by the current time, and the
    // 24 hours run from there. The count of collected days stays at 2.
    EXPECT_FALSE(dm->ShouldHaveDailyReward()) << "no day is granted for a date nobody can read";
    EXPECT_EQ(w.prefs().getString("DateInitialized"), formatDate(w.clock().now()));
    EXPECT_EQ(dm->GetCurrentRewardDay(), 2);
    w.clock().advance(TimeSpan::fromHours(24));
    EXPECT_TRUE(dm->ShouldHaveDailyReward()) << "the wait starts when the date was found unreadable";
    // The right shape but no real day, since February has no 30th. It is treated like the
    // unreadable text, so the full 24 hours remain.
    w.prefs().setString("DateInitialized", "2026-02-30 10:00:00");
    EXPECT_EQ(dm->GetRemainRewardTime().seconds, TimeSpan::fromHours(24).seconds);
}

// The clock turned back makes the last collection lie in the future: that counts as now. The
// wait never grows past a day, nothing collected is taken away, and turning the clock forward
// to where it was grants nothing early.
TEST_F(DataManagerTest, TurningTheClockBackAndForwardGrantsNoDay) {
    start();
    dm->CollectReward();
    const DateTime collected = w.clock().now();
    struct Step {
        const char* what;
        DateTime at;
        bool reward;
        std::int64_t remain; // seconds
    };
    // Each time is set outright, measured from the collection. At 23 h on, 24 - 23 leaves 1 h, or
    // 3600 s; five hours before the collection the wait is 24 h, not 29 h.
    const Step steps[] = {
        {"three days back", collected - TimeSpan::fromDays(3), false, 24 * 3600},
        {"a year back", collected - TimeSpan::fromDays(365), false, 24 * 3600},
        {"back where it was", collected, false, 24 * 3600},
        {"23 h on", collected + TimeSpan::fromHours(23), false, 3600},
        {"back again", collected - TimeSpan::fromHours(5), false, 24 * 3600},
        {"a day on", collected + TimeSpan::fromHours(24), true, 0},
    };
    for (const auto& s : steps) {
        w.clock().set(s.at);
        EXPECT_EQ(dm->ShouldHaveDailyReward(), s.reward) << s.what;
        EXPECT_EQ(dm->GetDaysPassed(), s.reward ? 1 : 0) << s.what;
        EXPECT_EQ(dm->GetRemainRewardTime().seconds, s.remain) << s.what;
        EXPECT_EQ(dm->GetCurrentRewardDay(), 1) << s.what;
        // The stored date must survive a clock that runs behind it. If it were moved to "three
        // days back", returning to the collection time would count as three days passed and grant
        // a reward.
        EXPECT_EQ(w.prefs().getString("DateInitialized"), formatDate(collected)) << s.what;
    }
}

// The stored count is held between 0 and 5 when read: -3 reads as 0, which leaves a reward due,
// and 9 reads as 5, which closes the calendar.
TEST_F(DataManagerTest, ADamagedRewardCountReadsAsTheNearestCount) {
    start();
    struct Case {
        int stored;
        int reads;
        bool reward;
    };
    for (const Case c : {Case{-3, 0, true}, Case{9, 5, false}, Case{5, 5, false}}) {
        w.prefs().setInt("collectedDay", c.stored);
        EXPECT_EQ(dm->GetCurrentRewardDay(), c.reads) << c.stored;
        EXPECT_EQ(dm->ShouldHaveDailyReward(), c.reward) << c.stored;
    }
    // Collecting counts on from the corrected value, so -3 is read as 0 and stored as 1, not -2.
    w.prefs().setInt("collectedDay", -3);
    dm->CollectReward();
    EXPECT_EQ(w.prefs().getInt("collectedDay", -1), 1);
}

// The calendar is asked on every frame: whatever changes in the store between two asks, or
// on the clock alone, shows in the next answer.
TEST_F(DataManagerTest, EachAskSeesTheStoreAndTheClockAsTheyAreNow) {
    start();
    dm->CollectReward();
    const DateTime collected = w.clock().now();
    // Dates are measured from the collection, not from the clock, which later steps move.
    const auto daysBefore = [&](int days) { return formatDate(collected - TimeSpan::fromDays(days)); };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool reward;
        int day;
    };
    // The changes pile up from row to row. After the date is back at the collection, 24 h on the
    // clock make a reward due, and turning it back 2 h leaves 22 h, so it is withdrawn. Deleting
    // the count gives 0, where a reward is due whatever the date says.
    const Step steps[] = {
        {"just collected", [] {}, false, 1},
        {"the date moved two days back", [&] { w.prefs().setString("DateInitialized", daysBefore(2)); }, true,
         1},
        {"and forward again", [&] { w.prefs().setString("DateInitialized", daysBefore(0)); }, false, 1},
        {"a day passes on the clock alone", [&] { w.clock().advance(TimeSpan::fromHours(24)); }, true, 1},
        {"the clock is turned back", [&] { w.clock().advance(TimeSpan::fromHours(-2)); }, false, 1},
        {"all five collected", [&] { w.prefs().setInt("collectedDay", 5); }, false, 5},
        {"the count is gone", [&] { w.prefs().deleteKey("collectedDay"); }, true, 0},
        {"two collected, the date gone",
         [&] {
             w.prefs().setInt("collectedDay", 2);
             w.prefs().deleteKey("DateInitialized");
         },
         true, 2},
        {"the store wiped", [&] { w.prefs().deleteAll(); }, true, 0},
    };
    for (const Step& s : steps) {
        // An answer kept from this call would be out of date after the change, so the second ask
        // fails if anything stale is reused.
        dm->ShouldHaveDailyReward(); // the answer before the change, as the last frame asked
        s.change();
        EXPECT_EQ(dm->ShouldHaveDailyReward(), s.reward) << s.what;
        EXPECT_EQ(dm->GetCurrentRewardDay(), s.day) << s.what;
    }
}

// Reading a number where text is expected leaves a warning that names the key, so a log without
// that name shows the date wasn't read. Dropping the count to 2 makes the same value matter, and
// the warning appears.
TEST_F(DataManagerTest, AFullCalendarNeverReadsItsDate) {
    start();
    w.prefs().setInt("collectedDay", 5);
    w.prefs().setInt("DateInitialized", 3); // no text: reading it would warn
    EXPECT_FALSE(dm->ShouldHaveDailyReward());
    EXPECT_FALSE(w.log().contains("DateInitialized"));
    w.prefs().setInt("collectedDay", 2);
    EXPECT_TRUE(dm->ShouldHaveDailyReward()) << "a date that is no text is no date";
    EXPECT_TRUE(w.log().contains("DateInitialized"));
}

TEST_F(DataManagerTest, RemainingRewardTime) {
    start();
    // With no date stored, asking for the remaining time stores the current one and starts the 24
    // hours from it.
    EXPECT_EQ(dm->GetRemainRewardTime().seconds, TimeSpan::fromHours(24).seconds);
    EXPECT_TRUE(w.prefs().hasKey("DateInitialized"));
    EXPECT_EQ(w.prefs().pendingChanges(), 0u) << "the first date is flushed";
    w.clock().advance(TimeSpan::fromHours(10));
    EXPECT_EQ(dm->GetRemainRewardTime().seconds, TimeSpan::fromHours(14).seconds);
    w.clock().advance(TimeSpan::fromHours(15));
    // 10 h and 15 h make 25 h, one hour past the wait. The result goes below zero instead of
    // stopping there, so a caller showing it has to expect negative values.
    EXPECT_EQ(dm->GetRemainRewardTime().seconds, -TimeSpan::fromHours(1).seconds);
}

// Like GetRemainRewardTime, this stores the current time when there is no date, but the write
// stays pending until something else flushes it.
TEST_F(DataManagerTest, GetDaysPassedWritesTheFirstDateWithoutFlushing) {
    start();
    EXPECT_EQ(dm->GetDaysPassed(), 0);
    EXPECT_EQ(w.prefs().getString("DateInitialized"), formatDate(w.clock().now()));
    EXPECT_GT(w.prefs().pendingChanges(), 0u);
}

// Each level has its own key, "timestring" followed by its number, and the answer is in whole
// seconds. A level whose timer was never set, or holds an empty text, gives 0.
TEST_F(DataManagerTest, AbsenceTimerPerLevel) {
    start();
    EXPECT_EQ(dm->GetOfflineMoneyDurationForLevel(3), 0);
    dm->SetOffineMoneyForLevel(3);
    EXPECT_EQ(w.prefs().getString("timestring3"), formatDate(w.clock().now()));
    w.clock().advance(TimeSpan::fromSeconds(90));
    EXPECT_EQ(dm->GetOfflineMoneyDurationForLevel(3), 90);
    // A date in the future is no absence at all.
    w.prefs().setString("timestring4", formatDate(w.clock().now() + TimeSpan::fromHours(2)));
    EXPECT_EQ(dm->GetOfflineMoneyDurationForLevel(4), 0);
    w.prefs().setString("timestring5", "");
    EXPECT_EQ(dm->GetOfflineMoneyDurationForLevel(5), 0);
}

// Passing level 1 marks only level 1 and starts the timer of level 2. The second call comes 300 s
// later; had it restarted the timer, the last check would read 0 and the player would lose that
// absence.
TEST_F(DataManagerTest, PassingALevelStartsTheNextTimerOnlyOnce) {
    start();
    dm->SetLevelPassed(1);
    EXPECT_TRUE(dm->GetLevelPassed(1));
    EXPECT_FALSE(dm->GetLevelPassed(2));
    const std::string started = w.prefs().getString("timestring2");
    EXPECT_FALSE(started.empty());
    w.clock().advance(TimeSpan::fromMinutes(5));
    dm->SetLevelPassed(1);
    EXPECT_EQ(w.prefs().getString("timestring2"), started) << "a running timer is never restarted";
    EXPECT_EQ(dm->GetOfflineMoneyDurationForLevel(2), 300);
}

TEST_F(DataManagerTest, LevelUnlockFlags) {
    start();
    EXPECT_FALSE(dm->GetIfLevelUnlocked(2));
    dm->SetLevelUnlocked(2);
    EXPECT_TRUE(dm->GetIfLevelUnlocked(2));
    EXPECT_EQ(w.prefs().getInt("levelunlock2"), 1);
    // As with the sound settings, only a stored 1 counts as yes.
    w.prefs().setInt("passed7", 3);
    EXPECT_FALSE(dm->GetLevelPassed(7));
}

// The store is changed behind the first copy's back so that a reload would show: sound effects
// would turn off and the balance would become 999. Instead the first copy keeps its 10, and dm
// still points at it after the scene change.
TEST_F(DataManagerTest, ASecondCopyDestroysItselfWithoutReloading) {
    start();
    w.frames(2);
    w.prefs().setInt("sfx", 1);
    w.prefs().setInt("currentMoney", 999);
    ASSERT_TRUE(w.openText(kOneDataManager));
    // The later copy's removal is checked only after a frame has run.
    w.frames(1);
    EXPECT_EQ(DataManager::instance.get(), dm);
    EXPECT_FALSE(dm->m_isSfxOff);
    EXPECT_EQ(dm->currentMoney, 10);
    EXPECT_EQ(w.world().activeScene().findPath("/Data"), nullptr) << "the later copy is gone";
    EXPECT_EQ(w.analytics().ofKind("gameplay_start").size(), 1u) << "only the first one reports the start";
}

// Index 7 is not in the build list, so the index falls back to 2, a line is logged and the open
// scene stays. With isDebug set, even index 1 loads nothing; once it is cleared, index 1 opens
// GameScene. A frame runs before each check of the scene, so a load that was asked for would show.
TEST_F(DataManagerTest, LoadLastSceneFallsBackOnlyToAScene) {
    start();
    dm->buildLvIndex = 7;
    dm->LoadLastScene();
    w.frames(1);
    EXPECT_EQ(dm->buildLvIndex, 2);
    EXPECT_TRUE(w.log().contains("not in the build list"));
    EXPECT_EQ(w.world().activeScene().name(), "test-scene") << "nothing was loaded";

    dm->isDebug = true;
    dm->buildLvIndex = 1;
    dm->LoadLastScene();
    w.frames(1);
    EXPECT_EQ(w.world().activeScene().name(), "test-scene");

    dm->isDebug = false;
    dm->SaveLastScene();
    EXPECT_EQ(w.prefs().getInt("lastbuildindex"), 1);
    dm->LoadLastScene();
    w.frames(1);
    EXPECT_EQ(w.world().activeScene().name(), "GameScene");
}

} // namespace
} // namespace farmstead
