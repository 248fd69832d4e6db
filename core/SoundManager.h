// The game's one sound and vibration service: music, effects with a clip per game event,
// and three strengths of haptic pulse.
#pragma once

#include "engine/AudioPlayer.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <vector>

namespace farmstead {

// Holds the two audio players, the off flags and a clip slot per game event, and is reached by
// other components through the static instance. The named sound methods hand their slot to
// PlaySingle, which returns quietly when effects are off or the player or clip is absent, so a
// caller only has to check that the instance exists.
class SoundManager : public engine::Component {
public:
    static engine::Ref<SoundManager> instance;

    engine::Ref<engine::AudioPlayer> efxSource;
    engine::Ref<engine::AudioPlayer> musicSource;
    // RandomizeSfx draws a pitch between these two for each sound, so repeats of one clip differ
    // slightly.
    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;
    // Both start as off, so nothing plays before onCreate has copied the saved settings; fields()
    // does not list them.
    bool m_sfx_isOff = true;
    bool m_music_isOff = true;
    const engine::SoundClip* audio_button = nullptr;
    const engine::SoundClip* audio_upgrade = nullptr;
    const engine::SoundClip* audio_missionCompleted = nullptr;
    const engine::SoundClip* audio_harvest = nullptr;
    const engine::SoundClip* audio_unlock = nullptr;
    const engine::SoundClip* audio_get = nullptr;
    const engine::SoundClip* audio_drop = nullptr;
    const engine::SoundClip* audio_money = nullptr;

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;

    void PlaySingle(const engine::SoundClip* clip);
    void RandomizeSfx(const std::vector<const engine::SoundClip*>& clips);
    void PlaybuttonSound() { PlaySingle(audio_button); }
    void PlayUpgradeSound() { PlaySingle(audio_upgrade); }
    void PlayMissionCompletedSound() { PlaySingle(audio_missionCompleted); }
    void PlayHarvestSound() { PlaySingle(audio_harvest); }
    void PlayUnlockSound() { PlaySingle(audio_unlock); }
    void PlayGetSound() { PlaySingle(audio_get); }
    void PlayDropSound() { PlaySingle(audio_drop); }
    void PlayMoneySound() { PlaySingle(audio_money); }
    void PlayMusic();
    void PauseMusic();
    void ResumeMusic();
    void StopSfx();
    void UpdateSfxSetting();
    void UpdateMusicSetting();
    void PlayVibration_Light();
    void PlayVibration_Middle();
    void PlayVibration_Strong();
};

} // namespace farmstead
