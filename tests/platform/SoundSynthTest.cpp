// Every sound the game names is made at start: audible, finite, of the length it claims; the
// music loops without a click; any other name still sounds, the same way every run.
#include "platform/sdl/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace farmstead {
namespace {

using engine::SoundSynth;

struct Level {
    float peak = 0;
    double rms = 0;
    bool finite = true;
};

Level levelOf(const std::vector<float>& s) {
    Level l;
    double sum = 0;
    for (float v : s) {
        l.finite = l.finite && std::isfinite(v);
        l.peak = std::max(l.peak, std::abs(v));
        sum += static_cast<double>(v) * v;
    }
    l.rms = s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
    return l;
}

TEST(SoundSynth, EverySoundOfTheGameIsAudibleFiniteAndOfItsLength) {
    const SoundSynth synth(48000);
    // The names the sound manager's template uses, and its music.
    for (const char* name :
         {"button", "upgrade", "missionCompleted", "harvest", "unlock", "get", "drop", "money", "music"}) {
        const std::vector<float> s = synth.synthesize(name);
        const double expected = SoundSynth::lengthOf(name) * 48000;
        EXPECT_NEAR(static_cast<double>(s.size()), expected, 1.0) << name;
        const Level l = levelOf(s);
        EXPECT_TRUE(l.finite) << name;
        EXPECT_GT(l.peak, 0.3f) << name;
        EXPECT_LE(l.peak, 1.0f) << name;
        EXPECT_GT(l.rms, 0.01) << name;
        if (std::string(name) != "music") {
            EXPECT_LE(SoundSynth::lengthOf(name), 1.0) << "an effect fits its clip";
        }
    }
}

TEST(SoundSynth, TheMusicLoopsWithoutASeamAndOtherNamesStillSound) {
    const SoundSynth synth(22050);
    const std::vector<float> music = synth.synthesize("music");
    ASSERT_GT(music.size(), 22050u * 10);
    EXPECT_LT(std::abs(music.back() - music.front()), 0.05f) << "the end runs into the start";

    const std::vector<float> a = synth.synthesize("mystery"), b = synth.synthesize("mystery");
    const std::vector<float> c = synth.synthesize("another");
    EXPECT_EQ(a, b) << "the same blip every run";
    EXPECT_NE(a, c) << "each name its own pitch";
    EXPECT_GT(levelOf(a).peak, 0.3f);
    EXPECT_TRUE(levelOf(c).finite);
}

} // namespace
} // namespace farmstead
