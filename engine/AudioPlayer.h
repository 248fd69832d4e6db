// Sound as data: clips by name, and players that remember what they were asked to play.
// The platform mixes what the players say; headless runs and tests just read it.
#pragma once

#include "engine/Component.h"
#include "engine/RecentList.h"

#include <string>
#include <vector>

namespace engine {

struct SoundClip {
    std::string name;
    float length = 1.0f; // seconds
};

struct PlayRecord {
    const SoundClip* clip;
    float volume;
    float pitch;
    double at;    // real time it was asked for
    bool oneShot; // over whatever the player's own clip is doing
};

class AudioPlayer : public Component {
public:
    const SoundClip* clip = nullptr;
    bool loop = false;
    bool playOnActivate = false;
    float volume = 1.0f;
    float pitch = 1.0f;

    void fields(FieldVisitor& v) override;
    void onActivate() override;
    void onFrame() override;

    void play();
    void pause();
    void stop();
    void playOnce(const SoundClip* onceClip, float onceVolume = 1.0f);
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // Seconds into the clip; a paused player keeps its place.
    double playbackTime() const { return playbackTime_; }

    // The latest plays started on this player, oldest first; `history.total()` counts them
    // all. The mixer voices what it has not seen yet each frame, so only a frame's worth need
    // be kept, and more one-shots in one frame than this would not all be heard anyway.
    static constexpr std::size_t kHistoryLength = 64;
    RecentList<PlayRecord> history{kHistoryLength};

private:
    bool playing_ = false;
    bool paused_ = false;
    double playbackTime_ = 0.0;
};

} // namespace engine
