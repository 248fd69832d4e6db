// Turns what the audio players were asked to do into voices and mixes them. Each frame
// `update` reads every player's new play records and its looping state; the audio device
// calls `mix` for the next samples. The device wraps both in its lock. Sounds are made when
// first played; with a budget for pieces, a loop (the music) waits silently while its sound is
// made a piece each frame by `makeSome`, which then goes on to the catalogue's other sounds. Every play is a
// voice of its own, so a run of harvests overlaps instead of each cutting the last short; the voices are
// capped and the mix goes through a limiter, so a burst gets no louder than the device takes.
#pragma once

#include "platform/sdl/SoundSynth.h"

#include "engine/AudioPlayer.h"
#include "engine/Handle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace platform {

using engine::World;

using engine::AudioPlayer;
using engine::PlayRecord;
using engine::Ref;

class AudioMixer {
public:
    explicit AudioMixer(const Catalogue& catalogue, int sampleRate = 48000);

    // Sample steps (see SoundSynth::Job) a call of `makeSome` may spend; 0, as it starts, makes
    // every sound whole the first time it is played.
    void setPieceBudget(std::size_t steps) { pieceBudget_ = steps; }
    // The next piece of the sounds still to be made: a waiting loop's first, then every sound
    // of the catalogue, so effects are ready before they are first played (one played before
    // has the rest of its sound made at once). Touches no voice: the device may mix meanwhile.
    void makeSome();
    // True when nothing is left to make.
    bool allMade() const { return making_.empty() && queuedKnown_; }
    void update(World& world);
    // Adds the next `frames` stereo frames (interleaved left, right) into `out`, which the
    // caller has cleared.
    void mix(float* out, int frames);

    // While paused (the game is in the background) nothing is mixed and positions hold.
    void setPaused(bool paused) { paused_ = paused; }
    int sampleRate() const { return synth_.sampleRate(); }
    const SoundSynth& synth() const { return synth_; }
    std::size_t voiceCount() const { return voices_.size(); }
    // The samples of a clip's sound, made on first use.
    std::shared_ptr<const std::vector<float>> sound(const std::string& clipName);

    // Plays older than this when first seen are skipped (the window was in the background).
    static constexpr double kStaleSeconds = 0.25;
    // The most voices that sound at once; a play beyond them takes the place of the quietest
    // effect (the oldest of equally quiet ones), or is dropped when it is quieter still. A
    // looping voice (the music) is never given up.
    static constexpr std::size_t kMaxVoices = 24;
    // The mix is turned down smoothly so its peaks stay at this level; a soft knee above it
    // keeps any sample inside [-1, 1].
    static constexpr float kCeiling = 0.9f;

    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        double position = 0.0;
        float rate = 1.0f;
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;
        // The player whose clip this is now: it pauses, stops and changes volume with it. An
        // effect the player has moved on from (or a one-shot) has none and plays to its end.
        const AudioPlayer* owner = nullptr;
        std::uint64_t serial = 0; // the order voices started in
        // A loop whose sound is still being made: silent until `update` finds it ready.
        std::string waitingFor;
    };
    const std::vector<Voice>& voices() const { return voices_; }
    // The gain the limiter applies now (1 while the mix is below the ceiling).
    float limiterGain() const { return gain_; }

private:
    struct Tracked {
        Ref<AudioPlayer> player;
        std::uint64_t seen = 0; // the player's plays voiced so far, by its count of all
        bool live = false;
    };

    void start(const PlayRecord& record, const AudioPlayer* owner, bool loop);
    void makeFirst(const std::string& clipName);
    Voice* ownVoice(const AudioPlayer* owner);
    void stopOwnVoice(const AudioPlayer* owner);
    bool makeRoom(float volume);
    void limit(float* out, int frames);

    const Catalogue* catalogue_;
    SoundSynth synth_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> sounds_;
    struct Making {
        std::string name;
        SoundSynth::Job job;
    };
    std::vector<Making> making_; // the first is made first
    std::size_t pieceBudget_ = 0;
    bool queuedKnown_ = false;
    std::map<const AudioPlayer*, Tracked> tracked_;
    std::vector<Voice> voices_;
    std::uint64_t serial_ = 0;
    std::vector<float> needed_; // the limiter's gain for each frame of the block being mixed
    float gain_ = 1.0f;
    bool paused_ = false;
};

} // namespace platform
