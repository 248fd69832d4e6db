// Each part is an enveloped tone or a noise sweep added into the sound's buffer; a looping
// sound wraps what runs past its end round to its start, so the loop has no seam. A job keeps
// where its part has got to, so a sound made in pieces comes out the same as one made whole.
#include "platform/sdl/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kBlipSeconds = 0.1;

void normalise(std::vector<float>& samples, float peak) {
    float top = 0.0f;
    for (float v : samples) top = std::max(top, std::abs(v));
    if (top < 1e-6f) return;
    for (float& v : samples) v *= peak / top;
}

std::size_t samplesOf(double seconds, int rate) {
    return static_cast<std::size_t>(seconds * rate);
}

} // namespace

SoundSynth::Job::Job(SoundRecipe recipe, int sampleRate)
    : recipe_(std::move(recipe)), rate_(sampleRate), samples_(samplesOf(recipe_.length, rate_), 0.0f) {
    if (!recipe_.parts.empty() && recipe_.parts.front().noise) seed_ = recipe_.parts.front().hiss.seed;
}

void SoundSynth::Job::add(double atSeconds, double value, std::size_t i) {
    std::size_t at = static_cast<std::size_t>(atSeconds * rate_) + i;
    if (at >= samples_.size()) {
        if (!recipe_.loop || samples_.empty()) return;
        at %= samples_.size();
    }
    samples_[at] += static_cast<float>(value);
}

std::size_t SoundSynth::Job::stepsPerSample(const SoundRecipe::Part& part) const {
    return part.noise ? 1 : std::max<std::size_t>(1, part.tone.partials.size());
}

std::size_t SoundSynth::Job::stepsLeft() const {
    std::size_t left = 0;
    for (std::size_t p = part_; p < recipe_.parts.size(); ++p) {
        const SoundRecipe::Part& part = recipe_.parts[p];
        const std::size_t n = samplesOf(part.noise ? part.hiss.length : part.tone.length, rate_);
        const std::size_t from = p == part_ ? std::min(sample_, n) : 0;
        left += (n - from) * stepsPerSample(part);
    }
    return left;
}

bool SoundSynth::Job::advance(std::size_t budget) {
    while (part_ < recipe_.parts.size()) {
        const SoundRecipe::Part& part = recipe_.parts[part_];
        const std::size_t perSample = stepsPerSample(part);
        const std::size_t n = samplesOf(part.noise ? part.hiss.length : part.tone.length, rate_);
        const std::size_t end =
            sample_ + std::min(n - std::min(sample_, n), std::max<std::size_t>(1, budget / perSample));
        if (part.noise) {
            // Noise through a low-pass filter whose corner moves over its length; the envelope
            // rises over `rise` and falls over the rest.
            const NoiseRecipe& r = part.hiss;
            for (std::size_t i = sample_; i < end; ++i) {
                seed_ = seed_ * 1664525u + 1013904223u;
                const double white = static_cast<double>(seed_ >> 8) / 8388608.0 - 1.0;
                const double t = static_cast<double>(i) / rate_;
                const double corner = r.from + (r.to - r.from) * (t / r.length);
                const double k = 1.0 - std::exp(-kTau * corner / rate_);
                low_ += k * (white - low_);
                band_ += k * (low_ - band_);
                const double env =
                    t < r.rise ? t / r.rise : std::max(0.0, (r.length - t) / (r.length - r.rise));
                add(r.at, r.level * env * (low_ - band_ * 0.5), i);
            }
        } else {
            // A tone gliding from its first pitch to its second over `glide` seconds; quick
            // attack, exponential decay, cut after its length.
            const ToneRecipe& r = part.tone;
            for (std::size_t i = sample_; i < end; ++i) {
                const double t = static_cast<double>(i) / rate_;
                const double f = r.glide > 0 ? r.from + (r.to - r.from) * std::min(1.0, t / r.glide) : r.from;
                phase_ += kTau * f / rate_;
                double v = 0.0;
                for (const auto& [multiple, partialLevel] : r.partials)
                    v += partialLevel * std::sin(phase_ * multiple);
                const double env = std::min(1.0, t / std::max(r.attack, 1e-4)) * std::exp(-t / r.decay);
                // A short fade at the cut keeps it from clicking.
                const double tail = std::min(1.0, (r.length - t) / 0.005);
                add(r.at, r.level * env * tail * v, i);
            }
        }
        const std::size_t spent = (end - sample_) * perSample;
        budget = budget > spent ? budget - spent : 0;
        sample_ = end;
        if (sample_ < n) return false;
        // The next part starts afresh.
        ++part_;
        sample_ = 0;
        phase_ = low_ = band_ = 0.0;
        if (part_ < recipe_.parts.size() && recipe_.parts[part_].noise)
            seed_ = recipe_.parts[part_].hiss.seed;
        if (budget == 0 && part_ < recipe_.parts.size()) return false;
    }
    if (!normalised_) {
        normalise(samples_, recipe_.peak);
        normalised_ = true;
    }
    return true;
}

std::vector<float> SoundSynth::Job::take() {
    return std::move(samples_);
}

std::vector<float> SoundSynth::make(const SoundRecipe& recipe, int sampleRate) {
    Job job(recipe, sampleRate);
    while (!job.advance(SIZE_MAX)) {
    }
    return job.take();
}

double SoundSynth::lengthOf(const std::string& clipName) const {
    const SoundRecipe* r = catalogue_->sound(clipName);
    return r ? r->length : kBlipSeconds;
}

SoundRecipe SoundSynth::recipeOf(const std::string& clipName) const {
    if (const SoundRecipe* r = catalogue_->sound(clipName)) return *r;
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
    return blip;
}

std::vector<float> SoundSynth::synthesize(const std::string& clipName) const {
    return make(recipeOf(clipName), sampleRate_);
}

SoundSynth::Job SoundSynth::start(const std::string& clipName) const {
    return Job(recipeOf(clipName), sampleRate_);
}

} // namespace platform
