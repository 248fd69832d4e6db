// The settings panel: it pauses the game, and its three switches save and apply the
// player's choice of effects, music and vibration.
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "core/ToggleButton.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::Button;

// Opens the settings panel as a player does, presses its switches, and checks that each tap
// reaches the store, the sound or haptics, and the look of the switch. In the store 1 means off
// and 0 means on. The panel sets the time scale to 0, so the knobs slide in real time, and a
// switch ignores taps until its slide is over; tests that tap the same switch twice wait in
// between. Fixture tests call open() first because it sets the sound pointer, while the last two
// tests build their own world.
class Settings : public ::testing::Test {
protected:
    // Leaves the panel showing and the game paused, so a test that needs game time to run has to
    // close the panel again.
    void open() {
        w.open("GameScene");
        w.frames(1);
        sound = SoundManager::instance.get();
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(w.get<Button>("/Canvas/SettingsButton").press());
    }
    // The button and the ToggleButton sit on the same scene object, so one name reaches both.
    Button& switchButton(const std::string& name) { return w.get<Button>("/Canvas/SettingPanel/" + name); }
    ToggleButton& toggle(const std::string& name) {
        return w.get<ToggleButton>("/Canvas/SettingPanel/" + name);
    }
    // Effects started on the effects player so far.
    std::size_t effects() const { return sound->efxSource->history.total(); }
    void realSeconds(double s) { w.seconds(s); } // frames run on under time scale 0

    testing::HeadlessWorld w;
    SoundManager* sound = nullptr;
};

TEST_F(Settings, PanelPausesTheGameUntilHidden) {
    open();
    EXPECT_TRUE(w.find("/Canvas/SettingPanel").isActiveInTree());
    EXPECT_EQ(w.world().time().timeScale, 0.0f);
    const double before = w.world().time().gameSeconds;
    realSeconds(1);
    // Exact equality is right here, since a time scale of 0 adds nothing to the game time.
    EXPECT_EQ(w.world().time().gameSeconds, before) << "game time stands still";
    w.get<Button>("/Canvas/SettingPanel/CloseButton").press();
    EXPECT_FALSE(w.find("/Canvas/SettingPanel").isActiveInTree());
    EXPECT_EQ(w.world().time().timeScale, 1.0f);
}

TEST_F(Settings, EffectsSwitchIsSilentTurningOffAndHeardTurningOn) {
    open();
    ToggleButton& sfx = toggle("SfxSwitch");
    EXPECT_FALSE(sfx.isOff);
    std::size_t n = effects();
    switchButton("SfxSwitch").press();
    EXPECT_TRUE(DataManager::instance->m_isSfxOff);
    EXPECT_TRUE(sound->m_sfx_isOff);
    EXPECT_EQ(w.prefs().getInt("sfx"), 1);
    // The new setting already counts for the tap's own sound, which is why turning off is silent
    // and turning on is heard.
    EXPECT_EQ(effects(), n) << "no sound on the tap that turns effects off";
    // Lets the slide end; before that the status text is hidden and a second tap would be ignored.
    realSeconds(0.3);
    EXPECT_EQ(sfx.statusText->text, "OFF");
    switchButton("SfxSwitch").press();
    EXPECT_EQ(effects(), n + 1) << "the button sound on the tap that turns them on";
    EXPECT_EQ(sound->efxSource->history.back().clip->name, "button");
    EXPECT_EQ(w.prefs().getInt("sfx"), 0);
    EXPECT_GT(w.prefs().pendingChanges(), 0u) << "switches do not flush the store";
}

TEST_F(Settings, SecondTapWithinTheSlideIsIgnored) {
    open();
    ToggleButton& music = toggle("MusicSwitch");
    switchButton("MusicSwitch").press();
    EXPECT_TRUE(music.isMoving);
    // The second tap comes 0.2 s into the slide and the slide is over 0.1 s later, so its length
    // has to lie between 0.2 and 0.3 s.
    realSeconds(0.2);
    switchButton("MusicSwitch").press();
    EXPECT_TRUE(music.isOff) << "changed once";
    realSeconds(0.1);
    EXPECT_FALSE(music.isMoving);
    auto* knob = music.buttonCirle->getComponent<engine::UiRect>();
    EXPECT_EQ(knob->anchoredPosition, music.OffPos);
    EXPECT_EQ(music.baseImage->color, music.OffColor);
    EXPECT_EQ(music.statusText->text, "OFF");
    switchButton("MusicSwitch").press();
    EXPECT_FALSE(music.isOff) << "a tap after the slide counts";
}

TEST_F(Settings, KnobSlidesInRealTimeWhileThePanelPausesTheGame) {
    open();
    ToggleButton& sfx = toggle("SfxSwitch");
    auto* knob = sfx.buttonCirle->getComponent<engine::UiRect>();
    switchButton("SfxSwitch").press();
    EXPECT_FALSE(sfx.statusText->enabled()) << "the text hides while the knob moves";
    realSeconds(0.125);
    // The off position lies to the left of the on position. Partway through, the knob only has to
    // be strictly between them, so the shape of the motion is left open.
    EXPECT_GT(knob->anchoredPosition.x, sfx.OffPos.x);
    EXPECT_LT(knob->anchoredPosition.x, sfx.OnPos.x);
    realSeconds(0.15);
    // Compared exactly, so the slide has to finish on OffPos itself and not merely near it.
    EXPECT_EQ(knob->anchoredPosition, sfx.OffPos);
    EXPECT_TRUE(sfx.statusText->enabled());
}

TEST_F(Settings, MusicPausesAndResumesWhereItWas) {
    open();
    auto& music = *sound->musicSource;
    ASSERT_TRUE(music.isPlaying());
    // The game runs for half a second with the panel closed, so that the music has a position
    // above zero to come back to.
    w.get<Button>("/Canvas/SettingPanel/CloseButton").press();
    w.seconds(0.5);
    w.get<Button>("/Canvas/SettingsButton").press();
    switchButton("MusicSwitch").press();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(music.isPaused());
    const double at = music.playbackTime();
    EXPECT_GT(at, 0.0);
    realSeconds(1);
    EXPECT_EQ(music.playbackTime(), at);
    switchButton("MusicSwitch").press();
    EXPECT_TRUE(music.isPlaying());
    // Allows one frame at 60 per second of playing after the resume; a restart from the beginning
    // would fall outside it.
    EXPECT_NEAR(music.playbackTime(), at, 1.0 / 60);
}

TEST_F(Settings, VibrationOffSilencesTheNextPulse) {
    open();
    // Taken after the panel is open, so pulses from opening it do not count.
    const std::size_t pulses = w.haptics().pulses.size();
    switchButton("VibrationSwitch").press();
    EXPECT_EQ(w.prefs().getInt("Vibration"), 1);
    EXPECT_FALSE(w.world().haptics().enabled());
    sound->PlayVibration_Light();
    sound->PlayVibration_Strong();
    // Goes straight to the haptics service instead of through the sound manager, showing that the
    // switch silences the service as a whole.
    w.world().haptics().preset(engine::HapticPreset::Success);
    EXPECT_EQ(w.haptics().pulses.size(), pulses) << "every pulse is silenced";
    realSeconds(0.3);
    switchButton("VibrationSwitch").press();
    sound->PlayVibration_Middle();
    ASSERT_EQ(w.haptics().pulses.size(), pulses + 1);
    EXPECT_EQ(w.haptics().pulses.back().kind, engine::HapticPreset::SoftImpact);
}

TEST_F(Settings, ReopeningThePanelShowsTheSavedStateWithoutSliding) {
    open();
    switchButton("SfxSwitch").press();
    // No time has passed since the tap, so the knob has not reached its end. Reopening has to show
    // the final state at once instead of carrying the slide on.
    w.get<Button>("/Canvas/SettingPanel/CloseButton").press(); // closed mid-slide
    w.get<Button>("/Canvas/SettingsButton").press();
    ToggleButton& sfx = toggle("SfxSwitch");
    EXPECT_FALSE(sfx.isMoving);
    EXPECT_TRUE(sfx.isOff);
    EXPECT_EQ(sfx.buttonCirle->getComponent<engine::UiRect>()->anchoredPosition, sfx.OffPos);
    EXPECT_EQ(sfx.statusText->text, "OFF");
    EXPECT_TRUE(sfx.statusText->enabled());
}

TEST(SavedSettings, ApplyAtStart) {
    testing::HeadlessWorld w;
    // All three are stored as off before the scene opens, so start-up has to apply them without a
    // tap.
    w.prefs().setInt("Vibration", 1);
    w.prefs().setInt("music", 1);
    w.prefs().setInt("sfx", 1);
    w.open("GameScene");
    w.frames(1);
    SoundManager* sound = SoundManager::instance.get();
    ASSERT_NE(sound, nullptr);
    sound->PlayVibration_Light();
    EXPECT_TRUE(w.haptics().pulses.empty()) << "the first pulse after start is silent";
    EXPECT_FALSE(sound->musicSource->isPlaying());
    sound->PlaybuttonSound();
    sound->RandomizeSfx({sound->audio_get, sound->audio_drop});
    EXPECT_TRUE(sound->efxSource->history.empty());
}

TEST(SoundService, EffectsAtRandomVolumeAndPitch) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    w.frames(1);
    SoundManager* sound = SoundManager::instance.get();
    // Volume is random, so twenty plays are checked against the range and not against a value.
    // Each history entry must also be the harvest clip, so nothing else may have sounded since the
    // scene opened.
    for (int i = 0; i < 20; ++i) sound->PlayHarvestSound();
    for (const auto& r : sound->efxSource->history) {
        EXPECT_EQ(r.clip->name, "harvest");
        EXPECT_GE(r.volume, 0.2f);
        EXPECT_LE(r.volume, 0.4f);
    }
    sound->RandomizeSfx({sound->audio_get, sound->audio_drop});
    const auto& last = sound->efxSource->history.back();
    EXPECT_TRUE(last.clip->name == "get" || last.clip->name == "drop");
    EXPECT_GE(last.pitch, sound->lowPitchRange);
    EXPECT_LE(last.pitch, sound->highPitchRange);
    // Stopping proves something only if the effect is still playing at this point.
    ASSERT_TRUE(sound->efxSource->isPlaying());
    sound->StopSfx();
    EXPECT_FALSE(sound->efxSource->isPlaying());
}

} // namespace
} // namespace farmstead
