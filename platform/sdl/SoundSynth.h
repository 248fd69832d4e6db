// Sounds made from the catalogue's recipes (enveloped tones and filtered noise) when the
// window opens, so no audio file ships. Mono float samples in -1..1.
#pragma once

#include "platform/sdl/Catalogue.h"

#include <string>
#include <vector>

namespace platform {

class SoundSynth {
public:
    explicit SoundSynth(const Catalogue& catalogue, int sampleRate = 48000)
        : catalogue_(&catalogue), sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}

    int sampleRate() const { return sampleRate_; }
    // The sound for a clip name: its recipe, or for a name the catalogue has no sound for a
    // short blip of its own pitch, so nothing plays silence.
    std::vector<float> synthesize(const std::string& clipName) const;
    // Seconds the sound of this name lasts (a looping one is one seamless loop of this length).
    double lengthOf(const std::string& clipName) const;
    // The recipe's sound, whatever the catalogue it comes from.
    static std::vector<float> make(const SoundRecipe& recipe, int sampleRate);

private:
    const Catalogue* catalogue_;
    int sampleRate_;
};

} // namespace platform
