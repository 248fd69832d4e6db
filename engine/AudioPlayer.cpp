// Audio players: play, pause and one-shots tracked in real time.
#include "engine/AudioPlayer.h"

#include "engine/FieldVisitor.h"
#include "engine/Time.h"

#include <cmath>

namespace engine {

void AudioPlayer::fields(FieldVisitor& v) {
    v.field("clip", clip);
    v.field("loop", loop);
    v.field("playOnActivate", playOnActivate);
    v.field("volume", volume);
    v.field("pitch", pitch);
}

void AudioPlayer::onActivate() {
    // Activation leaves a running clip alone, while a paused player resumes from its place,
    // because play() sees paused_.
    if (playOnActivate && !playing_) play();
}

void AudioPlayer::onFrame() {
    if (!playing_ || !clip) return;
    // Pitch scales the speed: at pitch 2 a one-second clip ends after half a second of real time.
    playbackTime_ += time().realFrameTime * pitch;
    if (playbackTime_ >= clip->length) {
        if (loop && clip->length > 0) {
            // The overshoot carries into the next round: 2.3 seconds into a 2-second clip becomes
            // 0.3. A zero-length clip stops even when looping, which keeps fmod from dividing by
            // zero.
            playbackTime_ = std::fmod(playbackTime_, static_cast<double>(clip->length));
        } else {
            playing_ = false;
            playbackTime_ = 0.0;
        }
    }
}

void AudioPlayer::play() {
    if (!paused_) playbackTime_ = 0.0;
    // Read before paused_ is cleared below; a resumed clip keeps its place and adds no new play
    // record.
    const bool resumed = paused_;
    playing_ = true;
    paused_ = false;
    if (!resumed) history.add({clip, volume, pitch, time().realSeconds, false});
}

void AudioPlayer::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void AudioPlayer::stop() {
    playing_ = false;
    paused_ = false;
    playbackTime_ = 0.0;
}

void AudioPlayer::playOnce(const SoundClip* onceClip, float onceVolume) {
    if (!onceClip) return;
    // The one-shot takes the player's current pitch but leaves its own clip's state and position
    // untouched.
    history.add({onceClip, onceVolume, pitch, time().realSeconds, true});
}

} // namespace engine
