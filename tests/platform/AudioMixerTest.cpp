// Voices follow what the audio players were asked: a played clip sounds with its volume,
// pauses and resumes in place, stops with its player; one-shots play over it; plays made
// long before the mixer saw them (the game was in the background) are not replayed. An effect
// played again while it still sounds overlaps itself, and a burst of them is capped and
// turned down as a whole, never clipped.
#include "platform/sdl/AudioMixer.h"

#include "platform/ShippedCatalogue.h"
#include "support/HeadlessWorld.h"

#include "engine/AudioPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace farmstead {
namespace {

using engine::AudioPlayer;
using platform::AudioMixer;

constexpr int kRate = 8000;

class Mixing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.openText(R"({"objects": [
          {"name": "Music", "components": [{"type": "AudioPlayer", "clip": "music", "loop": true, "volume": 0.5}]},
          {"name": "Efx", "components": [{"type": "AudioPlayer"}]}
        ]})"))
            << w.world().contentError();
        w.frames(1);
    }
    // The loudest sample of the next `frames` frames.
    float loudness(int frames = 400) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
        mixer.mix(out.data(), frames);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }
    // The next `frames` frames of the left channel (the mix is the same on both).
    std::vector<float> left(int frames, int block = 1024) {
        std::vector<float> out;
        std::vector<float> buffer;
        for (int done = 0; done < frames; done += block) {
            const int n = std::min(block, frames - done);
            buffer.assign(static_cast<std::size_t>(n) * 2, 0.0f);
            mixer.mix(buffer.data(), n);
            for (int i = 0; i < n; ++i) out.push_back(buffer[2 * static_cast<std::size_t>(i)]);
        }
        return out;
    }
    // What the voices sounding now add up to over the next `frames` frames, before any
    // limiting: each voice's sound read at its pitch from where it is, times its volume.
    std::vector<float> plainSum(int frames) const {
        std::vector<float> sum(static_cast<std::size_t>(frames), 0.0f);
        for (const AudioMixer::Voice& v : mixer.voices()) {
            const std::vector<float>& s = *v.samples;
            double at = v.position;
            for (float& out : sum) {
                if (at >= static_cast<double>(s.size())) {
                    if (!v.loop) break;
                    at = std::fmod(at, static_cast<double>(s.size()));
                }
                const auto i0 = static_cast<std::size_t>(at);
                const std::size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
                const auto frac = static_cast<float>(at - static_cast<double>(i0));
                out += (s[i0] + (s[i1] - s[i0]) * frac) * v.volume;
                at += v.rate;
            }
        }
        return sum;
    }
    // An effect as the game's sound manager plays one: on the effects player's own clip, at
    // a volume and pitch drawn for it, stopping what the player played before.
    void playEffect(const char* clip, float volume, float pitch) {
        AudioPlayer& efx = w.get<AudioPlayer>("/Efx");
        efx.clip = w.world().clip(clip);
        efx.volume = volume;
        efx.pitch = pitch;
        efx.stop();
        efx.play();
    }
    static constexpr int kFrameSamples = kRate / 60;
    testing::HeadlessWorld w;
    AudioMixer mixer{testing::shippedCatalogue(), kRate};
};

TEST_F(Mixing, APlayersOwnClipFollowsPlayPauseResumeAndStop) {
    AudioPlayer& music = w.get<AudioPlayer>("/Music");
    music.play();
    mixer.update(w.world());
    ASSERT_EQ(mixer.voiceCount(), 1u);
    const float playing = loudness();
    EXPECT_GT(playing, 0.0f);
    EXPECT_LE(playing, 0.5f + 1e-4f) << "at the player's volume";

    music.pause();
    mixer.update(w.world());
    EXPECT_EQ(loudness(), 0.0f) << "a paused player is silent";
    music.play(); // resumes; no new play record
    mixer.update(w.world());
    EXPECT_GT(loudness(), 0.0f);
    EXPECT_EQ(mixer.voiceCount(), 1u) << "resuming does not start a second copy";

    music.volume = 0.0f;
    mixer.update(w.world());
    EXPECT_EQ(loudness(), 0.0f) << "volume changes reach a playing clip";
    music.stop();
    mixer.update(w.world());
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(Mixing, OneShotsPlayOverTheirPlayerAndRunToTheirEnd) {
    AudioPlayer& efx = w.get<AudioPlayer>("/Efx");
    efx.playOnce(w.world().clip("money"), 0.8f);
    efx.playOnce(w.world().clip("get"), 0.8f);
    mixer.update(w.world());
    EXPECT_EQ(mixer.voiceCount(), 2u);
    efx.stop();
    mixer.update(w.world());
    EXPECT_EQ(mixer.voiceCount(), 2u) << "stopping the player leaves its one-shots alone";
    EXPECT_GT(loudness(), 0.0f);
    loudness(static_cast<int>(mixer.synth().lengthOf("money") * kRate) + 10);
    EXPECT_EQ(mixer.voiceCount(), 0u) << "each voice ends with its sound";
    mixer.update(w.world());
    EXPECT_EQ(mixer.voiceCount(), 0u) << "records already heard do not play again";
}

TEST_F(Mixing, StalePlaysAndGonePlayersAreSilent) {
    AudioPlayer& efx = w.get<AudioPlayer>("/Efx");
    efx.playOnce(w.world().clip("drop"));
    w.seconds(1.0); // the mixer was not looking (the window was in the background)
    mixer.update(w.world());
    EXPECT_EQ(mixer.voiceCount(), 0u);

    w.get<AudioPlayer>("/Music").play();
    mixer.update(w.world());
    EXPECT_EQ(mixer.voiceCount(), 1u);
    w.world().destroy(w.find("/Music"));
    w.frames(1);
    mixer.update(w.world());
    EXPECT_EQ(mixer.voiceCount(), 0u) << "a destroyed player takes its music with it";
}

TEST_F(Mixing, APlayerPlayingForHoursStillSoundsEachNewPlayOnce) {
    // Far more plays than the player keeps, a few each frame as a busy farm makes them.
    AudioPlayer& efx = w.get<AudioPlayer>("/Efx");
    const int sound = static_cast<int>(mixer.synth().lengthOf("get") * kRate) + 10;
    for (int frame = 0; frame < 100; ++frame) {
        const int plays = 1 + frame % 3;
        for (int i = 0; i < plays; ++i) efx.playOnce(w.world().clip("get"));
        mixer.update(w.world());
        ASSERT_EQ(mixer.voiceCount(), static_cast<std::size_t>(plays)) << "frame " << frame;
        loudness(sound);
        ASSERT_EQ(mixer.voiceCount(), 0u);
    }
    EXPECT_GT(efx.history.total(), AudioPlayer::kHistoryLength);
    mixer.update(w.world());
    EXPECT_EQ(mixer.voiceCount(), 0u) << "nothing heard before comes back";
}

TEST_F(Mixing, AnEffectPlayedAgainDoesNotCutItselfShort) {
    playEffect("harvest", 0.3f, 1.0f);
    mixer.update(w.world());
    left(kFrameSamples * 3); // three frames later the harvest still sounds
    w.frames(3);
    playEffect("harvest", 0.35f, 1.04f);
    mixer.update(w.world());
    ASSERT_EQ(mixer.voiceCount(), 2u) << "both harvests sound";
    const AudioMixer::Voice& first = mixer.voices()[0];
    const AudioMixer::Voice& second = mixer.voices()[1];
    EXPECT_GT(first.position, kFrameSamples * 2.0) << "the first goes on where it was";
    EXPECT_EQ(first.volume, 0.3f);
    EXPECT_EQ(first.rate, 1.0f);
    EXPECT_EQ(second.position, 0.0);
    EXPECT_EQ(second.volume, 0.35f);
    EXPECT_EQ(second.rate, 1.04f);

    // Two harvests are far from the ceiling: the mix is their plain sum, sample for sample.
    const std::vector<float> expected = plainSum(kFrameSamples * 6);
    const std::vector<float> heard = left(kFrameSamples * 6);
    float loudest = 0.0f;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        ASSERT_NEAR(heard[i], expected[i], 1e-5f) << "frame " << i;
        loudest = std::max(loudest, std::abs(heard[i]));
    }
    EXPECT_GT(loudest, 0.05f);

    w.get<AudioPlayer>("/Efx").stop();
    mixer.update(w.world());
    ASSERT_EQ(mixer.voiceCount(), 1u) << "stopping the player stops the effect it plays now";
    EXPECT_EQ(mixer.voices()[0].volume, 0.3f) << "the one it moved on from rings out";
}

TEST_F(Mixing, ABurstOfOneEffectOverlapsUpToTheCapWithoutClipping) {
    w.get<AudioPlayer>("/Music").play();
    // Fifty notes landing over three frames, each at its own drawn volume and pitch.
    std::map<float, float> pitchOfVolume;
    std::vector<float> volumes;
    for (int k = 0; k < 50; ++k) {
        const float volume = 0.2f + 0.2f * static_cast<float>((k * 37) % 50) / 50.0f;
        const float pitch = 0.95f + 0.1f * static_cast<float>((k * 13) % 50) / 50.0f;
        playEffect("money", volume, pitch);
        pitchOfVolume[volume] = pitch;
        volumes.push_back(volume);
        if (k % 20 == 19) {
            mixer.update(w.world());
            left(kFrameSamples);
            w.frames(1);
        }
    }
    mixer.update(w.world());
    ASSERT_EQ(mixer.voiceCount(), AudioMixer::kMaxVoices);

    // The music plays on; the effects kept are the loudest, each as it was drawn.
    std::sort(volumes.rbegin(), volumes.rend());
    volumes.resize(AudioMixer::kMaxVoices - 1);
    std::vector<float> kept;
    int loops = 0;
    for (const AudioMixer::Voice& v : mixer.voices()) {
        if (v.loop) {
            ++loops;
            EXPECT_EQ(v.volume, 0.5f);
            continue;
        }
        kept.push_back(v.volume);
        ASSERT_EQ(pitchOfVolume.count(v.volume), 1u) << v.volume;
        EXPECT_EQ(v.rate, pitchOfVolume[v.volume]) << "the pitch drawn with volume " << v.volume;
    }
    EXPECT_EQ(loops, 1) << "the music is never given up for an effect";
    std::sort(kept.rbegin(), kept.rend());
    EXPECT_EQ(kept, volumes) << "the quietest effects gave way";

    // The burst adds up far past the ceiling; the mix stays under it by turning the whole
    // down with a gain that glides, not by flattening peaks: where the plain sum is loud the
    // gain the mix shows never jumps back up within a wave.
    const int burst = static_cast<int>(mixer.synth().lengthOf("money") * kRate * 1.1);
    const std::vector<float> plain = plainSum(burst);
    const std::vector<float> heard = left(burst);
    float plainPeak = 0.0f, heardPeak = 0.0f;
    int lastLoud = -1;
    float lastGain = 1.0f, lowestGain = 1.0f;
    for (int i = 0; i < burst; ++i) {
        const auto at = static_cast<std::size_t>(i);
        plainPeak = std::max(plainPeak, std::abs(plain[at]));
        heardPeak = std::max(heardPeak, std::abs(heard[at]));
        ASSERT_LT(std::abs(heard[at]), 0.99f) << "frame " << i << " is at full scale";
        if (std::abs(plain[at]) < 0.3f) continue;
        const float gain = heard[at] / plain[at];
        ASSERT_GT(gain, 0.0f) << "frame " << i << " keeps its sign";
        ASSERT_LE(gain, 1.0f + 1e-4f) << "frame " << i;
        if (lastLoud >= 0) {
            ASSERT_LE(gain - lastGain, 0.002f * static_cast<float>(i - lastLoud) + 1e-3f)
                << "the gain jumped back up at frame " << i << ": a peak was cut off";
        }
        lastLoud = i;
        lastGain = gain;
        lowestGain = std::min(lowestGain, gain);
    }
    EXPECT_GT(plainPeak, 1.3f) << "the burst must go past full scale to show anything";
    EXPECT_GT(heardPeak, 0.6f) << "a burst still sounds loud";
    EXPECT_LT(lowestGain, 0.75f) << "the burst was turned down";

    left(kRate / 2);
    ASSERT_EQ(mixer.voiceCount(), 1u) << "the burst is over";
    left(kRate);
    EXPECT_GT(mixer.limiterGain(), 0.95f) << "the music comes back to its own volume";
    EXPECT_GT(loudness(), 0.05f) << "and is heard";
}

TEST_F(Mixing, APausedMixerHoldsEveryVoiceWhereItIs) {
    w.get<AudioPlayer>("/Music").play();
    mixer.update(w.world());
    mixer.setPaused(true);
    EXPECT_EQ(loudness(), 0.0f);
    mixer.setPaused(false);
    EXPECT_GT(loudness(), 0.0f);
}

// The device's mixer makes sounds a piece per frame: the music waits silently and then starts
// from its beginning, an effect never waits (what is left of it is made at once), and once the
// music is done the rest of the catalogue is made ahead of its first play.
TEST_F(Mixing, WithABudgetTheMusicWaitsForItsSoundAndEffectsDoNot) {
    const std::size_t budget = 50000;
    mixer.setPieceBudget(budget);
    AudioPlayer& music = w.get<AudioPlayer>("/Music");
    music.play();
    mixer.update(w.world());
    ASSERT_EQ(mixer.voiceCount(), 1u);
    EXPECT_FALSE(mixer.voices()[0].waitingFor.empty());
    EXPECT_EQ(loudness(), 0.0f) << "silent while its sound is being made";

    mixer.makeSome(); // a piece of the music; the effects are queued behind it
    playEffect("money", 0.5f, 1.0f);
    mixer.update(w.world());
    EXPECT_GT(loudness(), 0.0f) << "an effect sounds the frame it is played";
    EXPECT_EQ(*mixer.sound("money"), mixer.synth().synthesize("money"));

    // The music's sound at this rate, in pieces of the budget.
    const std::size_t musicSteps =
        platform::SoundSynth(testing::shippedCatalogue(), kRate).start("music").stepsLeft();
    int frames = 0;
    while (!mixer.voices().empty() && !mixer.voices().front().waitingFor.empty() && frames < 1000) {
        mixer.makeSome();
        mixer.update(w.world());
        ++frames;
    }
    EXPECT_LE(frames, static_cast<int>(musicSteps / budget) + 2) << "the music comes first";
    ASSERT_FALSE(mixer.voices().empty());
    const AudioMixer::Voice& voice = mixer.voices().front();
    ASSERT_TRUE(voice.samples);
    EXPECT_EQ(*voice.samples, mixer.synth().synthesize("music"));
    EXPECT_EQ(voice.position, 0.0) << "from its beginning";
    EXPECT_GT(loudness(), 0.0f);

    for (int i = 0; i < 1000 && !mixer.allMade(); ++i) mixer.makeSome();
    EXPECT_TRUE(mixer.allMade()) << "the rest of the catalogue follows";
}

} // namespace
} // namespace farmstead
