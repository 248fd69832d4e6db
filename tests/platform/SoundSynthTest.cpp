// Every sound of the catalogue is audible, finite, of the length its recipe gives; a looping
// sound runs into its start without a click; a clip the catalogue has no sound for still
// sounds, the same way every run; a recipe's parts land where it says; and a sound made a
// piece at a time is the sound made whole.
#include "platform/sdl/SoundSynth.h"

#include "platform/ShippedCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace farmstead {
namespace {

using platform::Catalogue;
using platform::SoundSynth;

struct Level {
    float peak = 0;
    double rms = 0;
    bool finite = true;
};

Level levelOf(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    Level l;
    double sum = 0;
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to; ++i) {
        l.finite = l.finite && std::isfinite(s[i]);
        l.peak = std::max(l.peak, std::abs(s[i]));
        sum += static_cast<double>(s[i]) * s[i];
    }
    l.rms = to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
    return l;
}

TEST(SoundSynth, EverySoundOfTheCatalogueIsAudibleFiniteAndOfItsLength) {
    const Catalogue& catalogue = testing::shippedCatalogue();
    ASSERT_FALSE(catalogue.sounds().empty());
    const SoundSynth synth(catalogue, 48000);
    for (const auto& [name, recipe] : catalogue.sounds()) {
        const std::vector<float> s = synth.synthesize(name);
        EXPECT_NEAR(static_cast<double>(s.size()), recipe.length * 48000, 1.0) << name;
        EXPECT_DOUBLE_EQ(synth.lengthOf(name), recipe.length) << name;
        const Level l = levelOf(s);
        EXPECT_TRUE(l.finite) << name;
        EXPECT_NEAR(l.peak, recipe.peak, 1e-3f) << name << " is scaled to its peak";
        EXPECT_GT(l.rms, 0.01) << name;
        if (recipe.loop) {
            EXPECT_LT(std::abs(s.back() - s.front()), 0.05f) << name << ": the end runs into the start";
        } else {
            EXPECT_LT(std::abs(s.back()), 0.05f) << name << " fades out at its end";
        }
    }
}

TEST(SoundSynth, AClipWithoutARecipeStillSoundsItsOwnWay) {
    const SoundSynth synth(testing::shippedCatalogue(), 22050);
    const std::vector<float> a = synth.synthesize("mystery"), b = synth.synthesize("mystery");
    const std::vector<float> c = synth.synthesize("another");
    EXPECT_EQ(a, b) << "the same blip every run";
    EXPECT_NE(a, c) << "each name its own pitch";
    EXPECT_EQ(a.size(), static_cast<std::size_t>(synth.lengthOf("mystery") * 22050));
    EXPECT_GT(levelOf(a).peak, 0.3f);
    EXPECT_TRUE(levelOf(c).finite);
}

// A recipe of one tone late in the sound and a noise that repeats: silence before each part,
// sound where it plays; a loop carries what runs past its end round to its start.
TEST(SoundSynth, ARecipesPartsSoundWhereItPlacesThem) {
    std::string error;
    const std::string sprites = R"({"fallback": "x", "sprites": {"x": {"layers": [
        {"shape": {"circle": 1}, "paint": {"color": [1, 1, 1]}}]}}})";
    auto c = Catalogue::fromTexts({{"Sprites.json", sprites},
                                   {"Poses.json", R"({"poses": []})"},
                                   {"Window.json", R"({"title": "t", "ringFill": "r"})"},
                                   {"Sounds.json", R"({"sounds": {
            "late": {"length": 1.0, "peak": 0.5, "parts": [
              {"tone": {"at": 0.5, "length": 0.3, "note": 69, "level": 1, "attack": 0.001, "decay": 0.2}}]},
            "ticks": {"length": 1.0, "loop": true, "parts": [
              {"count": 2, "start": 0.25, "step": 0.5,
               "noise": {"length": 0.4, "from": 2000, "to": 2000, "level": 1, "rise": 0.01, "seed": 3}}]}
          }})"}},
                                  error);
    ASSERT_TRUE(c.has_value()) << error;
    const int rate = 8000;
    const SoundSynth synth(*c, rate);

    const std::vector<float> late = synth.synthesize("late");
    ASSERT_EQ(late.size(), static_cast<std::size_t>(rate));
    EXPECT_EQ(levelOf(late, 0, rate / 2).peak, 0.0f) << "nothing before the tone";
    EXPECT_NEAR(levelOf(late, rate / 2, rate * 8 / 10).peak, 0.5f, 1e-3f);
    EXPECT_EQ(levelOf(late, rate * 8 / 10 + 1).peak, 0.0f) << "nothing after it";

    const std::vector<float> ticks = synth.synthesize("ticks");
    ASSERT_EQ(ticks.size(), static_cast<std::size_t>(rate));
    EXPECT_EQ(levelOf(ticks, rate * 16 / 100, rate * 24 / 100).peak, 0.0f)
        << "quiet between the wrapped tail and the first tick";
    EXPECT_GT(levelOf(ticks, 0, rate / 10).rms, 0.0) << "the second tick runs past the end into the start";
    EXPECT_GT(levelOf(ticks, rate * 3 / 10, rate * 6 / 10).rms, 0.01);
}

// Pieces cut anywhere: inside a sample's partials, at a part's end, one sample at a time. A job
// that lost a tone's phase, a noise's filter or its generator between pieces would click.
TEST(SoundSynth, ASoundMadeInPiecesIsTheSoundMadeWhole) {
    const Catalogue& catalogue = testing::shippedCatalogue();
    const int rate = 8000;
    const SoundSynth synth(catalogue, rate);
    for (const std::size_t budget : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{65536}}) {
        for (const auto& [name, recipe] : catalogue.sounds()) {
            if (budget == 1 && recipe.length > 0.3) continue; // a long sound one step a call is only slow
            SoundSynth::Job job = synth.start(name);
            const std::size_t steps = job.stepsLeft();
            std::size_t calls = 0;
            std::size_t left = steps;
            while (!job.advance(budget)) {
                ASSERT_LT(job.stepsLeft(), left) << name << ": every piece gets somewhere";
                left = job.stepsLeft();
                ++calls;
            }
            EXPECT_TRUE(job.done());
            EXPECT_EQ(job.stepsLeft(), 0u);
            // A piece may stop short of its budget at a part's end or inside a sample, never far.
            EXPECT_LE(calls, 2 * steps / budget + recipe.parts.size()) << name << " uses its budget";
            EXPECT_EQ(job.take(), synth.synthesize(name)) << name << " in pieces of " << budget;
        }
    }
}

} // namespace
} // namespace farmstead
