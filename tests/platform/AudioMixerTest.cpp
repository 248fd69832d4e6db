// Voices follow what the audio players were asked: a played clip sounds with its volume,
// pauses and resumes in place, stops with its player; one-shots play over it; plays made
// long before the mixer saw them (the game was in the background) are not replayed.
#include "platform/sdl/AudioMixer.h"

#include "platform/ShippedCatalogue.h"
#include "support/HeadlessWorld.h"

#include "engine/AudioPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST_F(Mixing, APausedMixerHoldsEveryVoiceWhereItIs) {
    w.get<AudioPlayer>("/Music").play();
    mixer.update(w.world());
    mixer.setPaused(true);
    EXPECT_EQ(loudness(), 0.0f);
    mixer.setPaused(false);
    EXPECT_GT(loudness(), 0.0f);
}

} // namespace
} // namespace farmstead
