// From the loading scene to a playable farm: the bar's timing, the hand-over, and the
// saved farm restored (or the wheat farm on a first launch).
#include "core/DataManager.h"
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/Camera.h"
#include "engine/ClipPlayer.h"
#include "farm/FarmManager.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace farmstead {
namespace {

using engine::Button;
using engine::ClipPlayer;
using engine::Image;

// Follows the game from the loading scene into the farm, then checks what start-up restores from
// the store. The first two tests let the loading scene run and watch for the change of the active
// scene; the others open the game scene directly, with any saved keys written first because
// start-up reads them. A stored farm index outside 0 to 5 falls back to farm 0, and the unlocked
// index opens that farm and those below it. The last test sends the game to the background and
// checks that pending changes are saved.
TEST(Startup, LoadingBarFillsOverThreeSecondsThenHandsOver) {
    testing::HeadlessWorld w;
    w.open("Loading");
    Image& fill = w.get<Image>("/Canvas/LoadingBar/Fill");
    // A value of -1 means not seen yet, and one that is never set fails its check after the loop.
    double fullAt = -1, shownAt = -1;
    float fillAtHalfSecond = -1;
    while (w.world().time().gameSeconds < 8.0 && shownAt < 0) {
        w.frames(1);
        const double t = w.world().time().gameSeconds;
        // Overwritten each frame up to half a second, so the last frame in that span counts. The
        // small allowance covers rounding in the summed frame times.
        if (t <= 0.5 + 1e-6)
            fillAtHalfSecond = w.world().activeScene().name() == "Loading" ? fill.fillAmount : -1;
        // The scene's name is asked before fill is read, because fill belongs to the loading scene
        // and must not be touched once the game scene has replaced it. Only the first full frame
        // is kept.
        if (fullAt < 0 && w.world().activeScene().name() == "Loading" && fill.fillAmount >= 1.0f) fullAt = t;
        if (w.world().activeScene().name() == "GameScene") shownAt = t;
    }
    EXPECT_FLOAT_EQ(fillAtHalfSecond, 0.0f) << "the bar rests for the first half second";
    EXPECT_NEAR(fullAt, 3.5, 2.0 / 60) << "full after 3 s of bar plus the first wait";
    // With the bar full at about 3.5 s the game scene is due at about 5 s, and the next line
    // allows it three frames at 60 per second, or 0.05 s.
    EXPECT_GE(shownAt, fullAt + 1.5 - 1e-6) << "the game scene follows 1.5 s after the bar is full";
    EXPECT_LT(shownAt, fullAt + 1.5 + 3.0 / 60);
}

TEST(Startup, SavedStateAndSoundSurviveTheSceneChange) {
    testing::HeadlessWorld w;
    w.open("Loading");
    // Kept from the loading scene, so that the comparison after the change shows the very same
    // objects and not equal new ones.
    DataManager* data = DataManager::instance.get();
    SoundManager* sound = SoundManager::instance.get();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->musicSource->isPlaying());
    // Leaves about a second to spare after the hand-over at roughly 5 s.
    w.seconds(6);
    ASSERT_EQ(w.world().activeScene().name(), "GameScene");
    EXPECT_EQ(DataManager::instance.get(), data);
    EXPECT_EQ(SoundManager::instance.get(), sound);
    EXPECT_TRUE(sound->musicSource->isPlaying()) << "music keeps playing across scenes";
    EXPECT_EQ(w.world().findAllByTag("GameManager").size(), 1u);
}

class GameSceneStart : public ::testing::Test {
protected:
    void open() {
        w.open("GameScene");
        w.frames(1);
        gm = &w.get<GameManager>("/GameManager");
        buttons = &w.get<FarmButtonControl>("/Canvas/FarmButtons");
    }
    FarmManager& farm(int i) { return *gm->FarmManagers[static_cast<std::size_t>(i)]; }
    Button& button(int i) { return *buttons->Farmbuttons[static_cast<std::size_t>(i)]; }
    testing::HeadlessWorld w;
    GameManager* gm = nullptr;
    FarmButtonControl* buttons = nullptr;
};

TEST_F(GameSceneStart, FirstLaunchStartsTheWheatFarm) {
    open();
    EXPECT_EQ(gm->currentFarmType, ProductionType::Wheat);
    EXPECT_TRUE(farm(0).object().isActiveInTree());
    EXPECT_TRUE(farm(0).isActive);
    EXPECT_TRUE(farm(0).player->isActive);
    for (int i = 1; i < kFarmCount; ++i) EXPECT_FALSE(farm(i).object().isActiveInTree()) << i;
    EXPECT_TRUE(button(0).interactable);
    for (int i = 1; i < kFarmCount; ++i) {
        EXPECT_FALSE(button(i).interactable) << i;
        EXPECT_TRUE(buttons->LockImages[static_cast<std::size_t>(i)]->object().activeFlag()) << i;
        EXPECT_EQ(buttons->FarmImages[static_cast<std::size_t>(i)]->color, engine::Color(0, 0, 0, 1)) << i;
        // Only unlocked farms get an income date at start; on a first launch that is farm 0 alone.
        EXPECT_FALSE(w.prefs().hasKey("incomekey" + std::to_string(i))) << i;
    }
    EXPECT_FALSE(buttons->LockImages[0]->object().activeFlag());
    // The list must hold this one clip. Start-up has its own selection clip, different from the
    // one a press plays.
    EXPECT_EQ(button(0).getComponent<ClipPlayer>()->played.list(),
              std::vector<std::string>{"FarmButtonSelectedAniStart"});
    EXPECT_EQ(w.prefs().getString("incomekey0"), formatDate(w.clock().now()));
    auto starts = w.analytics().ofKind("level_start");
    // Fatal on failure, because the next line reads the first entry. Farm 0 is reported as level
    // 1.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["level"], 1);
    // The camera jumps onto the farmer at once.
    auto* rig = gm->multipleTargetsCamera.get();
    ASSERT_NE(rig, nullptr);
    const engine::vec3 expected = farm(0).player->transform().position() + rig->offset;
    // After a single frame the camera is already within 0.0001 of its place, so start-up does not
    // glide to the farmer as a switch does.
    EXPECT_LT(engine::distance(rig->transform().position(), expected), 1e-4f);
    EXPECT_EQ(w.haptics().pulses.size(), 0u) << "start-up selection is silent";
}

TEST_F(GameSceneStart, RestoresTheSavedFarm) {
    // Written before open(), with farm 2 shown and farms 0 to 3 unlocked; farms 4 and 5 therefore
    // stay locked and farm 4 gets no income date.
    w.prefs().setInt("keycurrentfarm", 2);
    w.prefs().setInt("keyunlockedfarm", 3);
    open();
    EXPECT_EQ(gm->currentFarmType, ProductionType::Sheep);
    EXPECT_TRUE(farm(2).isActive);
    EXPECT_FALSE(farm(0).object().isActiveInTree()) << "only the shown farm is active";
    for (int i = 0; i < kFarmCount; ++i) EXPECT_EQ(button(i).interactable, i <= 3) << i;
    EXPECT_EQ(w.analytics().ofKind("level_start")[0]["level"], 3);
    EXPECT_TRUE(w.prefs().hasKey("incomekey3"));
    EXPECT_FALSE(w.prefs().hasKey("incomekey4"));
    EXPECT_EQ(buttons->currentSelectedFarmButton.get(), &button(2));
}

struct BadFarmCase {
    const char* key;
    int stored;
};

TEST_F(GameSceneStart, FarmIndexOutsideTheSixIsReadAsAbsent) {
    // The cases take both keys below 0 and above 5, with 6 as the first index past the end. Only
    // one key is stored each time; the other is absent and reads as 0, so the same expectations
    // fit all four.
    for (const BadFarmCase c : {BadFarmCase{"keycurrentfarm", 9}, BadFarmCase{"keycurrentfarm", -1},
                                BadFarmCase{"keyunlockedfarm", 6}, BadFarmCase{"keyunlockedfarm", -4}}) {
        // Every case needs a store and a log of its own, so the fixture's world is left unopened.
        testing::HeadlessWorld fresh;
        fresh.prefs().setInt(c.key, c.stored);
        fresh.open("GameScene");
        fresh.frames(2);
        auto& manager = fresh.get<GameManager>("/GameManager");
        auto& control = fresh.get<FarmButtonControl>("/Canvas/FarmButtons");
        EXPECT_EQ(manager.currentFarmType, ProductionType::Wheat) << c.key << "=" << c.stored;
        EXPECT_EQ(control.unlockedFarmIndex, 0) << c.key << "=" << c.stored;
        EXPECT_TRUE(manager.FarmManagers[0]->isActive) << c.key << "=" << c.stored;
        // Either text will do, since the bad index may be reported in one of two wordings.
        EXPECT_TRUE(fresh.log().contains("read as 0") || fresh.log().contains("does not exist"))
            << c.key << "=" << c.stored;
    }
}

} // namespace
} // namespace farmstead

namespace farmstead {
namespace {

// A game sent to the background may be closed without another word, so both save at once.
TEST(ApplicationPause, PauseAndFocusLossSaveTheStore) {
    struct Case {
        const char* what;
        // The way of leaving is the only difference between the cases, so it is passed in as a
        // function.
        std::function<void(engine::World&)> leave;
    };
    const Case cases[] = {
        {"pause", [](engine::World& w) { w.applicationPause(true); }},
        {"focus loss", [](engine::World& w) { w.applicationFocus(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::HeadlessWorld w;
        w.open("GameScene");
        w.frames(1);
        w.prefs().setInt("keycurrentfarm", 0);
        w.frames(1);
        // The change is still pending after an ordinary frame. Without this check, finding nothing
        // pending later would not show that leaving caused the save.
        ASSERT_GT(w.prefs().pendingChanges(), 0u);
        c.leave(w.world());
        w.frames(1);
        EXPECT_EQ(w.prefs().pendingChanges(), 0u);
    }
    // The opposite case in a world of its own: regaining focus must leave the pending change where
    // it is.
    testing::HeadlessWorld w;
    w.open("GameScene");
    w.frames(1);
    w.prefs().setInt("keycurrentfarm", 0);
    w.world().applicationFocus(true);
    w.frames(1);
    EXPECT_GT(w.prefs().pendingChanges(), 0u) << "coming back is no reason to save";
}

} // namespace
} // namespace farmstead
