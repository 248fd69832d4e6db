// Each part is an enveloped tone or a noise sweep added into the sound's buffer; a looping
// sound wraps what runs past its end round to its start, so the loop has no seam.
#include "platform/sdl/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kBlipSeconds = 0.1;

// Writes into a buffer, wrapping around its end when `wrap` is set.
class Track {
public:
    Track(int sampleRate, double seconds, bool wrap)
        : rate_(sampleRate), wrap_(wrap), samples_(static_cast<std::size_t>(seconds * sampleRate), 0.0f) {}

    std::vector<float>& samples() { return samples_; }

    void add(double atSeconds, double value, std::size_t i) {
        std::size_t at = static_cast<std::size_t>(atSeconds * rate_) + i;
        if (at >= samples_.size()) {
            if (!wrap_ || samples_.empty()) return;
            at %= samples_.size();
        }
        samples_[at] += static_cast<float>(value);
    }

    // A tone gliding from its first pitch to its second over `glide` seconds; quick attack,
    // exponential decay, cut after its length.
    void tone(const ToneRecipe& r) {
        const auto n = static_cast<std::size_t>(r.length * rate_);
        double phase = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate_;
            const double f = r.glide > 0 ? r.from + (r.to - r.from) * std::min(1.0, t / r.glide) : r.from;
            phase += kTau * f / rate_;
            double v = 0.0;
            for (const auto& [multiple, partialLevel] : r.partials)
                v += partialLevel * std::sin(phase * multiple);
            const double env = std::min(1.0, t / std::max(r.attack, 1e-4)) * std::exp(-t / r.decay);
            // A short fade at the cut keeps it from clicking.
            const double tail = std::min(1.0, (r.length - t) / 0.005);
            add(r.at, r.level * env * tail * v, i);
        }
    }

    // Noise through a low-pass filter whose corner moves over its length; the envelope rises
    // over `rise` and falls over the rest.
    void noise(const NoiseRecipe& r) {
        const auto n = static_cast<std::size_t>(r.length * rate_);
        double low = 0.0, band = 0.0;
        std::uint32_t s = r.seed;
        for (std::size_t i = 0; i < n; ++i) {
            s = s * 1664525u + 1013904223u;
            const double white = static_cast<double>(s >> 8) / 8388608.0 - 1.0;
            const double t = static_cast<double>(i) / rate_;
            const double corner = r.from + (r.to - r.from) * (t / r.length);
            const double k = 1.0 - std::exp(-kTau * corner / rate_);
            low += k * (white - low);
            band += k * (low - band);
            const double env = t < r.rise ? t / r.rise : std::max(0.0, (r.length - t) / (r.length - r.rise));
            add(r.at, r.level * env * (low - band * 0.5), i);
        }
    }

private:
    int rate_;
    bool wrap_;
    std::vector<float> samples_;
};

void normalise(std::vector<float>& samples, float peak) {
    float top = 0.0f;
    for (float v : samples) top = std::max(top, std::abs(v));
    if (top < 1e-6f) return;
    for (float& v : samples) v *= peak / top;
}

} // namespace

std::vector<float> SoundSynth::make(const SoundRecipe& recipe, int sampleRate) {
    Track t(sampleRate, recipe.length, recipe.loop);
    for (const SoundRecipe::Part& part : recipe.parts) {
        if (part.noise)
            t.noise(part.hiss);
        else
            t.tone(part.tone);
    }
    normalise(t.samples(), recipe.peak);
    return std::move(t.samples());
}

double SoundSynth::lengthOf(const std::string& clipName) const {
    const SoundRecipe* r = catalogue_->sound(clipName);
    return r ? r->length : kBlipSeconds;
}

std::vector<float> SoundSynth::synthesize(const std::string& clipName) const {
    if (const SoundRecipe* r = catalogue_->sound(clipName)) return make(*r, sampleRate_);
    // A blip whose pitch comes from the name, the same every run.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : clipName) h = (h ^ c) * 16777619u;
    const double f = 500.0 + static_cast<double>(h % 500u);
    SoundRecipe blip;
    blip.length = kBlipSeconds;
    blip.peak = 0.7f;
    SoundRecipe::Part part;
    part.tone = ToneRecipe{0, kBlipSeconds, f, f * 1.2, 0.05, 1.0, 0.003, 0.03, {{1, 1}, {2, 0.2}}};
    blip.parts.push_back(part);
    return make(blip, sampleRate_);
}

} // namespace platform
