// Sounds and pulses for every game event, silenced by the player's settings.
#include "core/SoundManager.h"

#include "core/DataManager.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace farmstead {

// Plays music and sound effects through two audio players, each gated by an off flag copied from
// the DataManager. The copies are taken in onCreate and afterwards by UpdateSfxSetting and
// UpdateMusicSetting, so code that changes a setting has to call the matching update or this
// service keeps acting on the old value. All effects share one player, so a new effect cuts off
// the one before. The vibration methods consult neither flag.
engine::Ref<SoundManager> SoundManager::instance;

void SoundManager::fields(engine::FieldVisitor& v) {
    v.field("efxSource", efxSource);
    v.field("musicSource", musicSource);
    v.field("lowPitchRange", lowPitchRange);
    v.field("highPitchRange", highPitchRange);
    v.field("audio_button", audio_button);
    v.field("audio_upgrade", audio_upgrade);
    v.field("audio_missionCompleted", audio_missionCompleted);
    v.field("audio_harvest", audio_harvest);
    v.field("audio_unlock", audio_unlock);
    v.field("audio_get", audio_get);
    v.field("audio_drop", audio_drop);
    v.field("audio_money", audio_money);
}

void SoundManager::onCreate() {
    // The first manager stays for the whole run; a later one destroys its own object and returns
    // before it reads settings or starts music.
    if (instance && instance.get() != this) {
        world().destroy(object());
        return;
    }
    instance = this;
    object().keepAcrossScenes();
    // With no DataManager yet, both flags keep their initial true, so the PlayMusic call below
    // does nothing.
    if (DataManager* data = DataManager::instance.get()) {
        m_sfx_isOff = data->m_isSfxOff;
        m_music_isOff = data->m_isMusicOff;
    } else {
        world().log().warning("the sound manager started before the saved settings; sound stays off");
    }
    PlayMusic();
}

void SoundManager::PlaySingle(const engine::SoundClip* clip) {
    if (m_sfx_isOff || !efxSource || !clip) return;
    efxSource->clip = clip;
    efxSource->volume = world().random().range(0.2f, 0.4f);
    efxSource->stop();
    efxSource->play();
}

void SoundManager::RandomizeSfx(const std::vector<const engine::SoundClip*>& clips) {
    if (m_sfx_isOff || !efxSource || clips.empty()) return;
    // The integer range has to leave out its upper bound: with three clips the index may be 0, 1
    // or 2.
    const engine::SoundClip* clip =
        clips[static_cast<std::size_t>(world().random().range(0, static_cast<int>(clips.size())))];
    efxSource->pitch = world().random().range(lowPitchRange, highPitchRange);
    efxSource->clip = clip;
    efxSource->stop();
    efxSource->play();
}

void SoundManager::PlayMusic() {
    if (!m_music_isOff && musicSource) musicSource->play();
}

void SoundManager::PauseMusic() {
    if (musicSource && musicSource->isPlaying()) musicSource->pause();
}

void SoundManager::ResumeMusic() {
    if (!m_music_isOff && musicSource && !musicSource->isPlaying()) musicSource->play();
}

void SoundManager::StopSfx() {
    if (efxSource && efxSource->isPlaying()) efxSource->stop();
}

void SoundManager::UpdateSfxSetting() {
    if (DataManager* data = DataManager::instance.get()) m_sfx_isOff = data->m_isSfxOff;
}

void SoundManager::UpdateMusicSetting() {
    // Without a DataManager the flag keeps its last value, and the music is still paused or
    // resumed to match it.
    if (DataManager* data = DataManager::instance.get()) m_music_isOff = data->m_isMusicOff;
    if (m_music_isOff)
        PauseMusic();
    else
        ResumeMusic();
}

void SoundManager::PlayVibration_Light() {
    world().haptics().constant(0.05f, 0.05f, 0.05f);
}

void SoundManager::PlayVibration_Middle() {
    world().haptics().preset(engine::HapticPreset::SoftImpact);
}

void SoundManager::PlayVibration_Strong() {
    world().haptics().preset(engine::HapticPreset::RigidImpact);
}

} // namespace farmstead
