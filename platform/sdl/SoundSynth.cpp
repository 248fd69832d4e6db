// Each effect is a few enveloped tones or a noise sweep; the music is four chords under a
// marimba-like tune, written with wrap-around so the loop has no seam.
#include "platform/sdl/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace engine {

namespace {

constexpr double kTau = 6.283185307179586;

double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Writes into a buffer, wrapping around its end when `wrap` is set (the music loop).
class Track {
public:
    Track(int sampleRate, double seconds, bool wrap)
        : rate_(sampleRate), wrap_(wrap), samples_(static_cast<std::size_t>(seconds * sampleRate), 0.0f) {}

    int rate() const { return rate_; }
    std::vector<float>& samples() { return samples_; }

    void add(double atSeconds, double value, std::size_t i) {
        std::size_t at = static_cast<std::size_t>(atSeconds * rate_) + i;
        if (at >= samples_.size()) {
            if (!wrap_ || samples_.empty()) return;
            at %= samples_.size();
        }
        samples_[at] += static_cast<float>(value);
    }

    // A tone gliding from f0 to f1 over `glide` seconds; partials are (multiple, level) pairs.
    // Quick attack, exponential decay with time constant `decay`, cut after `length`.
    void tone(double at, double length, double f0, double f1, double glide, double level, double attack,
              double decay, std::initializer_list<std::pair<double, double>> partials = {{1.0, 1.0}}) {
        const auto n = static_cast<std::size_t>(length * rate_);
        double phase = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate_;
            const double f = glide > 0 ? f0 + (f1 - f0) * std::min(1.0, t / glide) : f0;
            phase += kTau * f / rate_;
            double v = 0.0;
            for (const auto& [multiple, partialLevel] : partials)
                v += partialLevel * std::sin(phase * multiple);
            const double env = std::min(1.0, t / std::max(attack, 1e-4)) * std::exp(-t / decay);
            // A short fade at the cut keeps it from clicking.
            const double tail = std::min(1.0, (length - t) / 0.005);
            add(at, level * env * tail * v, i);
        }
    }

    // Noise through a low-pass filter whose corner moves from c0 to c1 Hz; envelope rises over
    // `rise` and falls over the rest of `length`.
    void noise(double at, double length, double c0, double c1, double level, double rise,
               std::uint32_t seed) {
        const auto n = static_cast<std::size_t>(length * rate_);
        double low = 0.0, band = 0.0;
        std::uint32_t s = seed;
        for (std::size_t i = 0; i < n; ++i) {
            s = s * 1664525u + 1013904223u;
            const double white = static_cast<double>(s >> 8) / 8388608.0 - 1.0;
            const double t = static_cast<double>(i) / rate_;
            const double corner = c0 + (c1 - c0) * (t / length);
            const double k = 1.0 - std::exp(-kTau * corner / rate_);
            low += k * (white - low);
            band += k * (low - band);
            const double env = t < rise ? t / rise : std::max(0.0, (length - t) / (length - rise));
            add(at, level * env * (low - band * 0.5), i);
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

const std::pair<double, double> kBell[] = {{1.0, 1.0}, {2.76, 0.25}, {5.4, 0.08}};

std::vector<float> music(int rate) {
    const double beat = 60.0 / 96.0;
    const double bar = 4 * beat;
    Track track(rate, 8 * bar, true);
    // Two bars each of C, G, A minor, F.
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
    const int roots[4] = {36, 43, 45, 41};
    for (int c = 0; c < 4; ++c) {
        const double at = c * 2 * bar;
        for (int note : chords[c])
            track.tone(at, 2 * bar + 0.6, midiHz(note), midiHz(note), 0, 0.055, 0.35, 3.5,
                       {{1.0, 1.0}, {2.0, 0.18}, {3.0, 0.1}});
        for (int b = 0; b < 2; ++b)
            for (int step : {0, 2, 3}) {
                const double t = at + b * bar + step * beat;
                track.tone(t, beat * 1.2, midiHz(roots[c]), midiHz(roots[c]), 0, 0.2, 0.01, 0.35,
                           {{1.0, 1.0}, {2.0, 0.3}});
            }
    }
    // The tune, in eighth notes (0 is a rest).
    const int tune[8][8] = {
        {76, 0, 79, 0, 81, 79, 0, 76}, {74, 0, 76, 0, 72, 0, 0, 0},   {74, 0, 79, 0, 83, 81, 0, 79},
        {74, 0, 71, 0, 74, 0, 0, 0},   {72, 0, 76, 0, 81, 0, 79, 76}, {76, 0, 74, 0, 72, 0, 0, 0},
        {72, 0, 77, 0, 81, 0, 79, 77}, {77, 0, 76, 0, 74, 0, 71, 0},
    };
    for (int b = 0; b < 8; ++b)
        for (int e = 0; e < 8; ++e)
            if (const int note = tune[b][e])
                track.tone(b * bar + e * beat / 2, 0.9, midiHz(note), midiHz(note), 0, 0.13, 0.004, 0.22,
                           {{1.0, 1.0}, {4.0, 0.2}, {10.0, 0.04}});
    // A soft shaker on the off-beats.
    for (int b = 0; b < 32; ++b)
        track.noise(b * beat + beat / 2, 0.07, 7000, 9000, 0.05, 0.005, 99u + static_cast<std::uint32_t>(b));
    std::vector<float> out = std::move(track.samples());
    normalise(out, 0.5f);
    return out;
}

using Recipe = std::function<void(Track&)>;

struct Sound {
    const char* name;
    double length;
    Recipe recipe;
};

const std::vector<Sound>& effects() {
    static const std::vector<Sound> list = {
        {"button", 0.12,
         [](Track& t) {
             t.tone(0, 0.12, 1200, 800, 0.05, 1.0, 0.002, 0.025, {{1, 1}, {2, 0.3}});
         }},
        {"get", 0.2,
         [](Track& t) {
             t.tone(0, 0.12, 500, 1100, 0.06, 1.0, 0.003, 0.04, {{1, 1}, {2, 0.15}});
             t.tone(0.05, 0.15, 800, 1500, 0.05, 0.6, 0.003, 0.04);
         }},
        {"drop", 0.22,
         [](Track& t) {
             t.tone(0, 0.22, 700, 250, 0.09, 1.0, 0.003, 0.05, {{1, 1}, {1.5, 0.2}});
             t.noise(0, 0.08, 600, 200, 0.5, 0.004, 5u);
         }},
        {"harvest", 0.26,
         [](Track& t) {
             t.noise(0, 0.12, 3000, 1500, 0.8, 0.01, 11u);
             t.tone(0.02, 0.24, 660, 640, 0.2, 0.8, 0.003, 0.06, {{1, 1}, {3, 0.2}});
         }},
        {"money", 0.6,
         [](Track& t) {
             t.tone(0, 0.6, 1318.5, 1318.5, 0, 0.8, 0.002, 0.12, {kBell[0], kBell[1], kBell[2]});
             t.tone(0.07, 0.53, 1975.5, 1975.5, 0, 1.0, 0.002, 0.15, {kBell[0], kBell[1], kBell[2]});
         }},
        {"upgrade", 0.75,
         [](Track& t) {
             const int notes[] = {72, 76, 79, 84, 88};
             for (int i = 0; i < 5; ++i)
                 t.tone(0.065 * i, 0.75 - 0.065 * i, midiHz(notes[i]), midiHz(notes[i]), 0, 0.7, 0.003, 0.14,
                        {{1, 1}, {3, 0.11}, {5, 0.04}});
         }},
        {"unlock", 0.95,
         [](Track& t) {
             t.noise(0, 0.55, 300, 4000, 0.9, 0.35, 23u);
             for (int note : {84, 88, 91})
                 t.tone(0.3, 0.65, midiHz(note), midiHz(note), 0, 0.45, 0.003, 0.22, {kBell[0], kBell[1]});
         }},
        {"missionCompleted", 1.0,
         [](Track& t) {
             const int notes[] = {67, 72, 76, 79};
             for (int i = 0; i < 4; ++i) {
                 const double at = 0.12 * i;
                 const double length = i == 3 ? 1.0 - at : 0.2;
                 t.tone(at, length, midiHz(notes[i]), midiHz(notes[i]), 0, 0.8, 0.006, i == 3 ? 0.28 : 0.09,
                        {{1, 1}, {3, 0.3}, {5, 0.12}});
             }
             for (int note : {72, 76})
                 t.tone(0.36, 0.64, midiHz(note), midiHz(note), 0, 0.4, 0.01, 0.28, {{1, 1}, {3, 0.2}});
         }},
    };
    return list;
}

constexpr double kMusicLength = 8 * 4 * 60.0 / 96.0;

} // namespace

const std::vector<std::string>& SoundSynth::knownClips() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Sound& s : effects()) n.emplace_back(s.name);
        n.emplace_back("music");
        return n;
    }();
    return names;
}

double SoundSynth::lengthOf(const std::string& clipName) {
    if (clipName == "music") return kMusicLength;
    for (const Sound& s : effects())
        if (clipName == s.name) return s.length;
    return 0.1;
}

std::vector<float> SoundSynth::synthesize(const std::string& clipName) const {
    if (clipName == "music") return music(sampleRate_);
    for (const Sound& s : effects())
        if (clipName == s.name) {
            Track t(sampleRate_, s.length, false);
            s.recipe(t);
            normalise(t.samples(), 0.8f);
            return std::move(t.samples());
        }
    // A blip whose pitch comes from the name, the same every run.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : clipName) h = (h ^ c) * 16777619u;
    const double f = 500.0 + static_cast<double>(h % 500u);
    Track t(sampleRate_, 0.1, false);
    t.tone(0, 0.1, f, f * 1.2, 0.05, 1.0, 0.003, 0.03, {{1, 1}, {2, 0.2}});
    normalise(t.samples(), 0.7f);
    return std::move(t.samples());
}

} // namespace engine
