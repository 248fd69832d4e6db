// Sounds made from the catalogue's recipes (enveloped tones and filtered noise), so no audio
// file ships. Mono float samples in -1..1. A long sound (the music) can be made a piece at a
// time, so making it never holds up a frame.
#pragma once

#include "platform/sdl/Catalogue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class SoundSynth {
public:
    explicit SoundSynth(const Catalogue& catalogue, int sampleRate = 48000)
        : catalogue_(&catalogue), sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}

    // One sound being made. Work is counted in sample steps: one sample of a noise, or one
    // partial of one sample of a tone, so a budget means the same for every recipe.
    class Job {
    public:
        Job(SoundRecipe recipe, int sampleRate);
        // Does at most `budget` steps (at least one sample of the part it is on, so every call
        // gets somewhere); true once the sound is complete.
        bool advance(std::size_t budget);
        bool done() const { return part_ >= recipe_.parts.size() && normalised_; }
        // Steps left to do, for a caller that shares out its budget.
        std::size_t stepsLeft() const;
        // The finished sound; the job is spent afterwards.
        std::vector<float> take();

    private:
        void add(double atSeconds, double value, std::size_t i);
        std::size_t stepsPerSample(const SoundRecipe::Part& part) const;

        SoundRecipe recipe_;
        int rate_;
        std::vector<float> samples_;
        std::size_t part_ = 0, sample_ = 0;
        // Where the part in hand has got to: a tone's phase, a noise's filters and generator.
        double phase_ = 0.0, low_ = 0.0, band_ = 0.0;
        std::uint32_t seed_ = 0;
        bool normalised_ = false;
    };

    int sampleRate() const { return sampleRate_; }
    // The sound for a clip name: its recipe, or for a name the catalogue has no sound for a
    // short blip of its own pitch, so nothing plays silence.
    std::vector<float> synthesize(const std::string& clipName) const;
    // The same, to be made a piece at a time.
    Job start(const std::string& clipName) const;
    // Seconds the sound of this name lasts (a looping one is one seamless loop of this length).
    double lengthOf(const std::string& clipName) const;
    // The recipe's sound, whatever the catalogue it comes from.
    static std::vector<float> make(const SoundRecipe& recipe, int sampleRate);

private:
    SoundRecipe recipeOf(const std::string& clipName) const;

    const Catalogue* catalogue_;
    int sampleRate_;
};

} // namespace platform
