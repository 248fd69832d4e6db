// Switching farms behind the cloud curtain, pressing farm buttons (in their drawer) as a
// player does, and the arrival of a newly unlocked farm.
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "economy/OfflineMoneyRedDotChecker.h"
#include "engine/ClipPlayer.h"
#include "farm/FarmManager.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::Button;
using engine::ClipPlayer;

// Each test opens the game scene on a store filled beforehand, then presses farm buttons or calls
// the game manager directly, and lets simulated frames pass before looking again. open() has to
// come first, because it fills the pointers that button(), farm() and pressFarm() follow. A switch
// has two stages: the press changes the current farm, the store and the clouds at once, while
// control reaches the new farm about two seconds later. The results are read from the manager, the
// buttons, the clouds and the camera rig, and from the store, analytics and haptics of the
// headless world.
class FarmSwitch : public ::testing::Test {
protected:
    // The defaults unlock all six farms, 0 to 5, and start on farm 0. Both keys are written before
    // the scene opens, since start-up reads them.
    void open(int unlocked = 5, int current = 0) {
        w.prefs().setInt("keyunlockedfarm", unlocked);
        w.prefs().setInt("keycurrentfarm", current);
        w.open("GameScene");
        w.frames(1);
        gm = &w.get<GameManager>("/GameManager");
        buttons = &w.get<FarmButtonControl>("/Canvas/FarmButtons");
        clouds = &w.get<ClipPlayer>("/Canvas/CloudCurtain");
        rig = gm->multipleTargetsCamera.get();
        ASSERT_NE(rig, nullptr);
    }
    Button& button(int i) { return *buttons->Farmbuttons[static_cast<std::size_t>(i)]; }
    // As a player does: the farm buttons lie in a drawer that one button opens.
    bool pressFarm(int i) {
        // The handle is pressed only while the farm button is not activated, so later presses in a
        // test can go straight to the button. The result says whether the button took the press,
        // not whether a switch began.
        if (!button(i).isActivated()) w.get<Button>("/Canvas/FarmButtons/Handle").press();
        return button(i).press();
    }
    FarmManager& farm(int i) { return *gm->FarmManagers[static_cast<std::size_t>(i)]; }
    // Counts every effect started on the effects source, whatever the clip, so tests compare it
    // with a count taken earlier.
    std::size_t buttonSounds() const { return SoundManager::instance->efxSource->history.total(); }

    testing::HeadlessWorld w;
    GameManager* gm = nullptr;
    FarmButtonControl* buttons = nullptr;
    ClipPlayer* clouds = nullptr;
    MultipleTargetsCamera* rig = nullptr;
};

TEST_F(FarmSwitch, PressingAnotherFarmSwitchesBehindTheClouds) {
    open();
    const std::size_t soundsBefore = buttonSounds();
    ASSERT_TRUE(pressFarm(2));
    EXPECT_TRUE(gm->isInTransition);
    EXPECT_EQ(clouds->current(), "CloudAni_RightToLeft");
    EXPECT_EQ(w.prefs().getInt("keycurrentfarm", -1), 2);
    EXPECT_EQ(gm->currentFarmType, ProductionType::Sheep);
    // While the clouds are moving neither farm has control, though both are active in the tree.
    EXPECT_FALSE(farm(0).isActive) << "the farm left gives up control at once";
    EXPECT_TRUE(farm(0).object().isActiveInTree()) << "but keeps running";
    EXPECT_TRUE(farm(2).object().isActiveInTree());
    EXPECT_FALSE(farm(2).isActive) << "the new farm gets control when the clouds part";
    EXPECT_EQ(button(2).getComponent<ClipPlayer>()->current(), "FarmButtonSelectedAni");
    EXPECT_EQ(button(0).getComponent<ClipPlayer>()->current(), "FarmButtonUnSelectedAni");
    EXPECT_EQ(buttonSounds(), soundsBefore + 1);
    EXPECT_EQ(w.haptics().pulses.size(), 1u);
    // The reported level is the farm index plus one, so farm 2 is level 3.
    EXPECT_EQ(w.analytics().ofKind("level_start").back()["level"], 3);

    // The two waits put the checks at 1.9 s and 2.05 s after the press, so the transition has to
    // end between them.
    w.seconds(1.9);
    EXPECT_TRUE(gm->isInTransition);
    w.seconds(0.15);
    EXPECT_FALSE(gm->isInTransition);
    EXPECT_TRUE(farm(2).isActive);
    EXPECT_TRUE(farm(2).player->isActive);
    EXPECT_FALSE(farm(0).player->isActive);
}

TEST_F(FarmSwitch, CloudDirectionFollowsTheFarmOrder) {
    open(5, 4);
    // Going from farm 4 to 2 lowers the index and sends the clouds left to right; going from 2
    // back to 4 raises it and turns them round.
    ASSERT_TRUE(pressFarm(2));
    EXPECT_EQ(clouds->current(), "CloudAni_LeftToRight");
    // The first switch must be over before the next press, or that press would be ignored.
    w.seconds(2.1);
    ASSERT_TRUE(pressFarm(4));
    EXPECT_EQ(clouds->current(), "CloudAni_RightToLeft");
}

TEST_F(FarmSwitch, PressesThatAreIgnored) {
    open();
    const std::size_t sounds = buttonSounds();
    EXPECT_TRUE(pressFarm(0)) << "the current farm's button takes the press";
    EXPECT_FALSE(gm->isInTransition) << "but nothing happens";
    EXPECT_EQ(buttonSounds(), sounds) << "not even a sound";
    EXPECT_TRUE(clouds->played.empty());

    ASSERT_TRUE(pressFarm(1));
    w.seconds(0.5);
    pressFarm(3);
    EXPECT_EQ(gm->currentFarmType, ProductionType::Fish) << "ignored during a switch";
    EXPECT_EQ(w.prefs().getInt("keycurrentfarm"), 1);
    // With 2.5 s gone since the press on farm 1, that switch has ended, and the camera flag set
    // next is the only thing left to hold a press back.
    w.seconds(2);

    rig->isCamZooming = true;
    pressFarm(3);
    EXPECT_FALSE(gm->isInTransition) << "ignored while the camera tours";
    EXPECT_EQ(gm->currentFarmType, ProductionType::Fish);
    rig->isCamZooming = false;
    pressFarm(3);
    EXPECT_EQ(gm->currentFarmType, ProductionType::Crab);
}

TEST_F(FarmSwitch, LockedFarmsCannotBePressed) {
    // The stored number is the highest unlocked index, so 1 opens farms 0 and 1 and leaves farm 2
    // as the first locked one.
    open(1);
    EXPECT_FALSE(pressFarm(2));
    EXPECT_EQ(gm->currentFarmType, ProductionType::Wheat);
    EXPECT_FALSE(gm->isInTransition);
}

TEST_F(FarmSwitch, CameraGlidesToTheNewFarmerAndFollowsOnlyIt) {
    open();
    ASSERT_TRUE(pressFarm(1));
    // Fixed once, from where the new farmer stands at the press, so the glide is measured against
    // a point that does not move.
    const engine::vec3 goal = farm(1).player->transform().position() + rig->offset;
    bool arrivedEarly = false;
    double arrivedAt = -1;
    const double start = w.world().time().gameSeconds;
    // Steps single frames until the camera is within 0.001 of the goal or 2 s have passed. If it
    // never arrives, arrivedAt stays at -1 and fails the check on 0.91 s.
    while (arrivedAt < 0 && w.world().time().gameSeconds - start < 2) {
        w.frames(1);
        const double elapsed = w.world().time().gameSeconds - start;
        const bool there = engine::distance(rig->transform().position(), goal) < 1e-3f;
        if (there && elapsed < 0.91 - 1e-6) arrivedEarly = true;
        if (there) arrivedAt = elapsed;
    }
    EXPECT_FALSE(arrivedEarly);
    EXPECT_NEAR(arrivedAt, 0.91, 1.5 / 60);
    ASSERT_EQ(rig->targets.size(), 1u);
    EXPECT_EQ(rig->targets[0].get(), &farm(1).player->transform());
    // The old farmer moving does not pull the camera; the new one does.
    farm(0).player->transform().translate({5, 0, 0});
    w.seconds(1);
    EXPECT_LT(engine::distance(rig->transform().position(), goal), 1e-3f);
    // Away from the lake's shore, which would make the fishing farmer jump in.
    farm(1).player->transform().translate({0, 0, -3});
    w.seconds(3);
    EXPECT_LT(engine::distance(rig->transform().position(), goal + engine::vec3(0, 0, -3)), 0.05f);
}

TEST_F(FarmSwitch, DebugStepsThroughFarmsIgnoringLocks) {
    open(0, 5);
    EXPECT_EQ(gm->currentFarmType, ProductionType::Tomato)
        << "a saved farm above the unlocked one is unlocked";
    // Stepping on from farm 5 gives 6, which wraps to 0. The second call follows with no time
    // between, so it falls inside the first switch.
    gm->DebugNextFarm();
    EXPECT_EQ(gm->currentFarmType, ProductionType::Wheat) << "5 wraps to 0";
    gm->DebugNextFarm();
    EXPECT_EQ(gm->currentFarmType, ProductionType::Wheat) << "not during a switch";
}

TEST_F(FarmSwitch, NewlyUnlockedFarmShowsItsMarkerUntilSelected) {
    open(0);
    auto* dot = gm->redDotChecker.get();
    ASSERT_NE(dot, nullptr);
    gm->SetNewFarmUnlocked();
    EXPECT_EQ(buttons->unlockedFarmIndex, 1);
    EXPECT_EQ(w.prefs().getInt("keyunlockedfarm"), 1);
    EXPECT_TRUE(button(1).interactable);
    EXPECT_FALSE(button(2).interactable);
    // Found by position as the button's third child, so the order of children in the scene matters
    // here.
    engine::SceneObject* marker = &button(1).transform().child(2)->object();
    EXPECT_TRUE(marker->activeFlag());
    EXPECT_TRUE(w.prefs().hasKey("incomekey1"));
    EXPECT_EQ(dot->unlockedFarmIndex, 1) << "the dot asks the newly opened farm too";
    ASSERT_EQ(w.analytics().ofKind("checkpoint").size(), 1u);
    EXPECT_EQ(w.analytics().ofKind("checkpoint")[0]["name"], "NewFarmUnlock_1");
    EXPECT_EQ(w.analytics().ofKind("level_complete").size(), 1u);
    EXPECT_FALSE(w.analytics().ofKind("level_complete")[0].contains("level"));

    auto effects = w.world().activeScene().findPath("/NewFarmUnlockEffect");
    ASSERT_NE(effects, nullptr);
    EXPECT_FLOAT_EQ(effects->transform().position().y, 4.0f);
    // The reference turns false once the object is destroyed, which a raw pointer could not show.
    // It has to be taken while the effect still exists.
    engine::Ref<engine::SceneObject> effect(effects);
    w.seconds(4.9);
    EXPECT_TRUE(effect);
    w.seconds(0.2);
    EXPECT_FALSE(effect) << "the effect is gone after 5 s";

    pressFarm(1);
    EXPECT_FALSE(marker->activeFlag()) << "selecting the new farm clears its marker";
    EXPECT_FALSE(buttons->withNewUnlock);
}

TEST_F(FarmSwitch, UnlockingPastTheLastFarmIsRefused) {
    open(5);
    gm->SetNewFarmUnlocked();
    EXPECT_EQ(buttons->unlockedFarmIndex, 5);
    EXPECT_TRUE(w.analytics().ofKind("checkpoint").empty());
}

} // namespace
} // namespace farmstead
