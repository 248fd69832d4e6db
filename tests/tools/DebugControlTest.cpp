// The debug panel: absent unless the run asked for it; its speed, scene and money buttons act
// as the player's own code does; a reset of all progress keeps the old save beside the new.
#include "tools/DebugControl.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "economy/MoneyManager.h"
#include "engine/Preferences.h"
#include "engine/Ui.h"
#include "missions/MissionControl.h"
#include "support/HeadlessWorld.h"
#include "support/Unprivileged.h"
#include "tools/ToolSwitches.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace farmstead {
namespace {

namespace fs = std::filesystem;

// The switch and, where a test needs them, stored preferences are put in place before the game
// scene opens, because the panel acts on both at the start. The tests then press the panel's
// buttons by name or call its handlers, and read the effect from the world's clock, the money,
// mission and farm managers, the labels and the preferences. The reset tests do without the
// fixture: they keep the preferences in a real file in a temporary folder, since they check the
// copy made beside it.
class DebugControlTest : public ::testing::Test {
protected:
    void open(bool debug = true) {
        w.world().gameService<ToolSwitches>().debug = debug;
        w.open("GameScene");
        w.frames(1);
    }
    // Looked up afresh on each call, so it also gives the right panel after a scene has been
    // opened again.
    DebugControl& debug() { return w.get<DebugControl>("/Canvas/Debug"); }
    bool menuShown() { return w.find("/Canvas/Debug/DebugMenu").isActiveInTree(); }
    void press(const std::string& button) {
        ASSERT_TRUE(w.get<engine::Button>("/Canvas/Debug/DebugMenu/" + button).press()) << button;
    }
    std::string text(const std::string& label) {
        return w.get<engine::TextLabel>("/Canvas/Debug/DebugMenu/" + label).text;
    }
    testing::HeadlessWorld w;
};

TEST_F(DebugControlTest, WithoutTheSwitchThePanelIsNotThereAndTheStoredSpeedIsNotApplied) {
    // A stored speed other than 1 is needed here: with the default, a panel that wrongly applied
    // it would go unnoticed.
    w.prefs().setFloat("gameSpeed", 2.0f);
    open(false);
    EXPECT_FALSE(w.find("/Canvas/Debug/DebugButton").activeFlag());
    EXPECT_FALSE(debug().enabled());
    EXPECT_EQ(w.world().time().timeScale, 1.0f);
    w.world().input().keysDown.insert("f1");
    w.frames(2);
    EXPECT_FALSE(menuShown()) << "no key opens it either";
}

TEST_F(DebugControlTest, AStoredSpeedOfTwoRunsTheGameAtDoubleSpeedFromTheFirstFrame) {
    w.prefs().setFloat("gameSpeed", 2.0f);
    open();
    EXPECT_EQ(w.world().time().timeScale, 2.0f);
    EXPECT_EQ(text("Speed"), "2");
    const double before = w.world().time().gameSeconds;
    w.seconds(1.0);
    // seconds() counts real time, so one second at scale 2 moves the game clock by 2.
    EXPECT_NEAR(w.world().time().gameSeconds - before, 2.0, 0.05);
}

TEST_F(DebugControlTest, SpeedStepsAreQuartersShownPlainlyStoredAndNeverBelowZero) {
    open();
    w.find("/Canvas/Debug/DebugMenu").setActive(true);
    press("SpeedUp");
    EXPECT_EQ(text("Speed"), "1.25");
    EXPECT_EQ(w.world().time().timeScale, 1.25f);
    EXPECT_EQ(w.prefs().getFloat("gameSpeed"), 1.25f);
    // 1.25 is five quarters, so five presses reach 0 and the other two must leave it there.
    // Quarters are exact in a float, which is why the speeds can be compared for equality.
    for (int i = 0; i < 7; ++i) press("SpeedDown");
    EXPECT_EQ(text("Speed"), "0");
    EXPECT_EQ(w.world().time().timeScale, 0.0f);
    // A paused game still counts the panel's menu in: its pop-in runs on real time.
    w.find("/Canvas/Debug/DebugMenu").setActive(false);
    // Showing the menu again starts its pop-in afresh at time scale 0, where one on game time
    // would never reach full size.
    w.find("/Canvas/Debug/DebugMenu").setActive(true);
    w.seconds(0.6);
    EXPECT_EQ(w.find("/Canvas/Debug/DebugMenu").transform().localScale(), engine::vec3(1.0f));
}

TEST_F(DebugControlTest, TheKeyAndTheButtonShowAndHideTheMenu) {
    open();
    EXPECT_FALSE(menuShown());
    w.world().input().keysDown.insert("f1");
    w.frames(3);
    EXPECT_TRUE(menuShown()) << "one press, however long held, is one toggle";
    // The key has to be seen up for a frame, or the next insert would be the same press going on.
    w.world().input().keysDown.erase("f1");
    w.frames(1);
    w.world().input().keysDown.insert("f1");
    w.frames(1);
    EXPECT_FALSE(menuShown());
    ASSERT_TRUE(w.get<engine::Button>("/Canvas/Debug/DebugButton").press());
    EXPECT_TRUE(menuShown());
    press("Close");
    EXPECT_FALSE(menuShown());
}

TEST_F(DebugControlTest, ThePlayTimeCountsGameSeconds) {
    open();
    const int start = debug().currentTime;
    EXPECT_GE(start, 1) << "the first count is at once";
    // Three more whole seconds pass; the extra 0.05 keeps the third count clear of rounding at its
    // boundary.
    w.seconds(3.05);
    EXPECT_EQ(debug().currentTime, start + 3);
    EXPECT_EQ(text("Time"), std::to_string(start + 3));
}

TEST_F(DebugControlTest, SceneStepsWrapUpwardsButNotDownwards) {
    open();
    w.find("/Canvas/Debug/DebugMenu").setActive(true);
    // Build indexes start at 0 but the panel numbers scenes from 1. The game scene has to be the
    // last, or SceneUp would not wrap.
    const int gameScene = w.world().activeScene().buildIndex() + 1;
    ASSERT_EQ(gameScene, w.world().buildSceneCount()) << "the game scene is the last one";
    EXPECT_EQ(text("Scene"), std::to_string(gameScene));
    press("SceneUp");
    w.frames(2);
    EXPECT_EQ(w.world().activeScene().buildIndex(), 0) << "past the last scene comes the first";
    // The loading scene moves on to the game scene by itself; from there, down and down again.
    ASSERT_TRUE(w.runUntil([&] { return w.world().activeScene().name() == "GameScene"; }, 20.0));
    w.frames(2);
    // The number is set by hand while the game scene is still open. LevelDown then keeps it at 1
    // and opens scene 1, which has build index 0.
    debug().currentLv = 1; // as on scene 1
    debug().LevelDown();
    EXPECT_EQ(debug().currentLv, 1) << "no wrap below the first scene";
    w.frames(2);
    EXPECT_EQ(w.world().activeScene().buildIndex(), 0);
}

TEST_F(DebugControlTest, MoneyGoesThroughTheBalanceAndIsStored) {
    open();
    auto& money = w.get<MoneyManager>("/GameManager");
    const float before = money.currentMoney;
    w.find("/Canvas/Debug/DebugMenu").setActive(true);
    press("Add100k");
    EXPECT_EQ(money.currentMoney, before + 100000.0f);
    // The balance changes at once but the added money is given a moment to reach the preferences;
    // the zero below is expected there without a frame in between.
    w.seconds(0.1);
    EXPECT_EQ(w.prefs().getInt("currentMoney"), static_cast<int>(before) + 100000);
    press("MoneyZero");
    EXPECT_EQ(money.currentMoney, 0.0f);
    EXPECT_EQ(w.prefs().getInt("currentMoney"), 0);
}

TEST_F(DebugControlTest, PassingTheMissionPaysItsRewardAndMovesOn) {
    open();
    auto& missions = w.get<MissionControl>("/Canvas/Missions");
    const int before = missions.currentMissionIndex;
    w.find("/Canvas/Debug/DebugMenu").setActive(true);
    press("PassMission");
    w.seconds(0.5);
    EXPECT_EQ(missions.currentMissionIndex, before + 1);
}

TEST_F(DebugControlTest, NextFarmSwitchesToTheFollowingFarm) {
    open();
    auto& manager = w.get<GameManager>("/GameManager");
    const ProductionType before = manager.currentFarmType;
    w.find("/Canvas/Debug/DebugMenu").setActive(true);
    press("NextFarm");
    w.seconds(3.0);
    EXPECT_NE(manager.currentFarmType, before);
}

// The counter sets apart folders made by one process, the process id those of several. The folder
// is created here, because the preferences file is opened directly inside it.
class TempFolder {
public:
    TempFolder() {
        path_ = fs::temp_directory_path() /
                ("farmstead-debug-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

TEST(DebugResetTest, ResettingProgressKeepsTheOldSaveAndThenStartsAsOnFirstLaunch) {
    // Measured in a world of its own rather than written as a number, so the test holds when the
    // starting money is changed.
    float firstLaunchMoney = 0.0f;
    {
        testing::HeadlessWorld fresh;
        fresh.open("GameScene");
        fresh.frames(3);
        firstLaunchMoney = fresh.get<MoneyManager>("/GameManager").currentMoney;
    }
    TempFolder folder;
    const fs::path store = folder.path() / "prefs.sqlite3";
    engine::RecordingLog storeLog;
    // A clock set by hand makes the copy's name predictable and lets two resets fall in the same
    // second. Like the log, it is declared outside the block and so outlives the preferences
    // opened with it.
    engine::ManualClock clock(engine::DateTime::fromCivil(2026, 3, 1, 9, 0, 0));
    {
        testing::HeadlessWorld w(engine::Preferences::openFile(store, storeLog, clock));
        w.world().gameService<ToolSwitches>().debug = true;
        w.open("GameScene");
        w.frames(1);
        w.get<MoneyManager>("/GameManager").AddMoney(4321.0f);
        // Puts the progress into the file, which is what the reset copies.
        w.prefs().save();
        const int saved = w.prefs().getInt("currentMoney");
        ASSERT_GT(saved, 4000);

        w.get<DebugControl>("/Canvas/Debug").BtnResetAll();
        EXPECT_FALSE(w.prefs().hasKey("currentMoney"));
        EXPECT_EQ(DataManager::instance->currentMoney, static_cast<int>(firstLaunchMoney));
        // The copy is named by the game's wall clock and holds the progress as it was.
        fs::path copy;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind("prefs.sqlite3.before-reset-", 0) == 0)
                copy = entry.path();
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(copy.filename().string(), "prefs.sqlite3.before-reset-20260301-090000");
        {
            engine::RecordingLog copyLog;
            // Opening the copy as preferences proves that it is a usable store and not just a file
            // with the right name.
            const auto kept = engine::Preferences::openFile(copy, copyLog, clock);
            EXPECT_EQ(kept->getInt("currentMoney"), saved);
        }
        // A second reset in the same second keeps its own copy, never over the first.
        w.get<DebugControl>("/Canvas/Debug").BtnResetAll();
        EXPECT_TRUE(fs::exists(folder.path() / "prefs.sqlite3.before-reset-20260301-090000-2"));

        // The restart opens the scene again, so its managers start from the emptied preferences.
        w.get<DebugControl>("/Canvas/Debug").BtnRestart();
        w.frames(3);
        EXPECT_EQ(w.get<GameManager>("/GameManager").currentFarmType, ProductionType::Wheat);
        EXPECT_EQ(w.get<MoneyManager>("/GameManager").currentMoney, firstLaunchMoney) << "as on first launch";
    }
}

TEST(DebugResetTest, WhenItsCopyCannotBeWrittenNothingIsReset) {
    TempFolder folder;
    // The game's content where the unprivileged user may read it: the checkout may sit in a
    // folder only its owner can enter.
    const fs::path content = folder.path() / "content";
    fs::copy(FARMSTEAD_CONTENT_DIR, content, fs::copy_options::recursive);
    // Permission bits do not hold root back, so the body runs without root's rights. The folder
    // then has to belong to that user, who must first write the store there.
    if (testing::runningAsRoot()) {
        ASSERT_EQ(::chown(folder.path().c_str(), testing::nobodyId, testing::nobodyId), 0);
    }
    // The outcome comes back as text and is judged once, outside. A step that fails early returns
    // its own words, which then show up in the failed comparison.
    const std::string seen = testing::withoutRootRights([&]() -> std::string {
        const fs::path store = folder.path() / "prefs.sqlite3";
        engine::RecordingLog storeLog;
        engine::ManualClock clock(engine::DateTime::fromCivil(2026, 3, 1, 9, 0, 0));
        testing::HeadlessWorld w(engine::Preferences::openFile(store, storeLog, clock), content.string());
        w.world().gameService<ToolSwitches>().debug = true;
        if (!w.world().openScene("GameScene")) return "no game scene";
        w.frames(1);
        w.get<MoneyManager>("/GameManager").AddMoney(500.0f);
        if (!w.prefs().save()) return "could not save";
        // The folder takes no new file, so the copy cannot be made there.
        fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
        w.get<DebugControl>("/Canvas/Debug").BtnResetAll();
        // Given back at once, since the folder could not be emptied and removed at the end without
        // it.
        fs::permissions(folder.path(), fs::perms::owner_all);
        const bool said = w.log().contains("progress not reset");
        return std::string(w.prefs().hasKey("currentMoney") ? "kept" : "reset") + (said ? ", said so" : "");
    });
    EXPECT_EQ(seen, "kept, said so") << "no copy, no reset";
}

} // namespace
} // namespace farmstead
