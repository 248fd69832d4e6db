// The game's sounds, made from oscillators and noise when the game starts, so no audio file
// ships: a blip per game event and a gentle music loop. Mono float samples in -1..1.
#pragma once

#include <string>
#include <vector>

namespace engine {

class SoundSynth {
public:
    explicit SoundSynth(int sampleRate = 48000) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}

    int sampleRate() const { return sampleRate_; }
    // The sound for a clip name. The names the game's sound manager uses each get their own
    // sound; any other name gets a short blip of its own pitch, so nothing plays silence.
    std::vector<float> synthesize(const std::string& clipName) const;
    // Seconds the sound of this name lasts (the music is one seamless loop of this length).
    static double lengthOf(const std::string& clipName);
    // The clip names with a sound of their own, music included.
    static const std::vector<std::string>& knownClips();

private:
    int sampleRate_;
};

} // namespace engine
