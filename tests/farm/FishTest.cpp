// The fish: the drift around its resting point, growing into view and shrinking away, and
// the clip drawn every 10 to 19 seconds (tests/fixtures/pond.json).
#include "farm/FishAnimationControl.h"
#include "farm/FishMovement.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace farmstead {
namespace {

using engine::vec3;

// Steps the fish of a pond scene through many frames and checks their drift, their size and the
// clips they play. Goals, speeds, waits and clips vary from draw to draw, so the long tests check
// limits for each value and then ask for enough variety over the whole run. The fixture holds the
// first fish; the second serves where a test needs its own size or must show that one fish leaves
// the other alone. Clip starts are found by polling the player's history after each frame.
class Fish : public ::testing::Test {
protected:
    // A test that needs other settings passes an edited scene; the edit has to be made before
    // loading, since the scene is opened here.
    void open(const testing::SceneFixture& scene = testing::SceneFixture("pond")) {
        ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
        w.frames(1);
        fish = &w.get<FishMovement>("/Pond/Fish");
    }
    vec3 scale() const { return fish->transform().localScale(); }
    // Local values, because the drift is centred on the fish's place within its parent and not on
    // a world position.
    vec3 local() const { return fish->transform().localPosition(); }

    testing::HeadlessWorld w;
    FishMovement* fish = nullptr;
};

TEST_F(Fish, AFishNeverToldToAppearDriftsInvisiblyInsideItsBall) {
    open();
    EXPECT_EQ(fish->startPos, vec3(1, 0, 2)) << "the drift centres on the local place";
    const float dt = w.world().time().frameTime;
    // Start the wrong way round, so the first goal replaces both.
    vec3 lowest(1e9f), highest(-1e9f);
    std::set<float> speeds;
    vec3 goal = fish->targetPos;
    int goals = 1;
    // 72000 frames are 20 minutes. At 0.05 to 0.08 units a second the fish covers at most 96 units
    // in that time, which is why the run is so long.
    for (int frame = 0; frame < 60 * 1200; ++frame) {
        const vec3 before = local();
        w.frames(1);
        ASSERT_EQ(scale(), vec3(0)) << "frame " << frame;
        // The small allowances here and below are for float rounding; the rules themselves are the
        // radius and speed times frame time.
        ASSERT_LE(engine::distance(local(), fish->startPos), fish->radius + 1e-4f);
        ASSERT_LE(engine::distance(local(), before), fish->moveSpeed * dt + 1e-5f) << "frame " << frame;
        ASSERT_GE(fish->moveSpeed, 0.05f);
        ASSERT_LE(fish->moveSpeed, 0.08f);
        // A changed target is the only sign of a new goal. Arrival is judged by the position
        // before the frame, because the frame that draws a goal leaves the fish where it was.
        if (fish->targetPos != goal) {
            ASSERT_LT(engine::distance(before, goal), 0.001f) << "a new goal only on arrival";
            ASSERT_EQ(local(), before) << "the frame that picks a goal does not move";
            goal = fish->targetPos;
            ++goals;
            speeds.insert(fish->moveSpeed);
        }
        lowest = glm::min(lowest, fish->targetPos - fish->startPos);
        highest = glm::max(highest, fish->targetPos - fish->startPos);
    }
    EXPECT_GT(goals, 20);
    EXPECT_GT(speeds.size(), 10u) << "each goal comes with its own speed";
    for (int axis = 0; axis < 3; ++axis) {
        // The goals must reach past 0.15 on both sides of each axis, so draws confined to one half
        // or to a plane would fail.
        EXPECT_LT(lowest[axis], -0.15f) << "axis " << axis;
        EXPECT_GT(highest[axis], 0.15f) << "axis " << axis;
    }
}

TEST_F(Fish, AFishGrowsIntoViewAndShrinksAwayInTwoThirdsOfASecond) {
    open();
    // The full size comes from the component, as the transform's own scale is zero until the fish
    // is told to appear.
    const vec3 full = fish->orignalScale;
    ASSERT_EQ(full, vec3(0.4f, 0.165f, 0.2f));
    fish->Appear();
    EXPECT_GT(scale().x, 0.0f) << "it starts growing at once";
    w.seconds(0.3);
    // Steady growth would give 0.18 here: 0.3 s of 0.667 s, times 0.4.
    EXPECT_GT(scale().x, 0.1f);
    EXPECT_LT(scale().x, 0.3f);
    w.seconds(0.3);
    EXPECT_LT(scale().x, full.x) << "not there yet at 0.6 s";
    w.seconds(0.15);
    // After 0.75 s the growth is over, and the comparison is exact: the last step has to land on
    // the full size, not near it.
    EXPECT_EQ(scale(), full);
    w.seconds(5);
    EXPECT_EQ(scale(), full);
    EXPECT_NE(local(), fish->startPos) << "it drifts while shown";

    fish->Disappear();
    EXPECT_TRUE(fish->isDisappear);
    const vec3 stoppedAt = local();
    w.seconds(0.3);
    EXPECT_EQ(local(), stoppedAt) << "the drift stops at once";
    EXPECT_GT(scale().x, 0.0f);
    EXPECT_LT(scale().x, full.x);
    // Again 0.75 s in total, past the two thirds of a second the shrinking takes.
    w.seconds(0.45);
    EXPECT_EQ(scale(), vec3(0));
    w.seconds(3);
    EXPECT_EQ(local(), stoppedAt);

    fish->Appear();
    EXPECT_FALSE(fish->isDisappear);
    w.seconds(1);
    EXPECT_EQ(scale(), full);
    EXPECT_NE(local(), stoppedAt) << "it drifts on once it appears again";
}

TEST_F(Fish, TheLatestCallWinsWhileAFishIsStillGrowingOrShrinking) {
    open();
    auto& other = w.get<FishMovement>("/Pond/Fish2");
    other.Appear();
    w.seconds(0.2);
    // Comes in the middle of the growth. The shrink must cancel it, or both would write the scale
    // and the growth could win in the end.
    other.Disappear();
    w.seconds(0.1);
    EXPECT_LT(other.transform().localScale().x, 1.0f) << "the shrink took over from the growth";
    w.seconds(1);
    EXPECT_EQ(other.transform().localScale(), vec3(0)) << "the stopped growth does not come back";
    other.Appear();
    w.seconds(0.2);
    // A second call during growth must neither push the fish past its size nor leave it short.
    other.Appear();
    w.seconds(1);
    EXPECT_EQ(other.transform().localScale(), vec3(1, 0.5f, 0.25f)) << "its own configured size";
    EXPECT_EQ(scale(), vec3(0)) << "the other fish is untouched";
}

TEST_F(Fish, AFishSetToAppearByItselfGrowsIntoViewAfterItsDelay) {
    open(testing::SceneFixture("pond").set("/Pond/Fish", "FishMovement", R"("appearAfter": 2)"));
    w.seconds(1.9);
    EXPECT_EQ(scale(), vec3(0));
    // Now 2.8 s have passed, a little more than the delay of 2 s plus 0.667 s of growth.
    w.seconds(0.9);
    EXPECT_EQ(scale(), fish->orignalScale);
    EXPECT_EQ(w.get<FishMovement>("/Pond/Fish2").transform().localScale(), vec3(0))
        << "the other waits to be told";
}

// The clip starts when its player's history grows; the times between starts and the clips drawn.
struct ClipRun {
    // In game seconds. The first entry runs from the beginning of the watch to the first start
    // seen, so it is a full wait only when the watch begins right after a clip has started.
    std::vector<double> waits;
    std::set<std::string> clips;
};

ClipRun watchClips(testing::HeadlessWorld& w, const engine::ClipPlayer& player, double seconds) {
    ClipRun run;
    std::size_t seen = player.played.total();
    double last = w.world().time().gameSeconds;
    // The clip already playing started before the watch, so the loop would not record it.
    run.clips.insert(player.current());
    for (double t = 0; t < seconds; t += 1.0 / 60.0) {
        w.frames(1);
        if (player.played.total() == seen) continue;
        // Two starts within one frame would merge into a single wait and hide a clip.
        EXPECT_EQ(player.played.total(), seen + 1) << "one clip at a time";
        seen = player.played.total();
        const double now = w.world().time().gameSeconds;
        run.waits.push_back(now - last);
        last = now;
        run.clips.insert(player.current());
    }
    return run;
}

TEST_F(Fish, AClipIsDrawnAtOnceAndThenEveryTenToNineteenWholeSeconds) {
    open();
    auto& player = w.get<engine::ClipPlayer>("/Pond/Fish");
    ASSERT_EQ(player.played.total(), 1u) << "the first clip starts before the first frame ends";
    EXPECT_NEAR(player.fade(), 0.3f, 1e-6f) << "the player's own fade";
    // Even if each wait were the longest, 19 s, 1500 s would hold 78 starts, so the 70 asked for
    // below does not depend on luck.
    const ClipRun run = watchClips(w, player, 1500);
    ASSERT_GT(run.waits.size(), 70u);
    std::set<long> whole;
    for (double wait : run.waits) {
        const long n = std::lround(wait);
        // A start is noticed only at the end of a frame, so a wait may be off by about a frame
        // from whole seconds.
        EXPECT_NEAR(wait, static_cast<double>(n), 1.5 / 60.0);
        EXPECT_GE(n, 10);
        EXPECT_LE(n, 19);
        whole.insert(n);
    }
    EXPECT_EQ(whole.size(), 10u) << "every wait from 10 to 19 s comes up";
    EXPECT_EQ(run.clips, (std::set<std::string>{"Swim1", "Swim2", "Swim3"}));
}

// The upper number is left out of the draw: with 2, only number 1 remains. Starts still follow one
// another, so a repeated clip counts as a new one.
TEST_F(Fish, WithTwoClipNumbersOnlyTheFirstClipPlays) {
    open(testing::SceneFixture("pond").set("/Pond/Fish", "FishAnimationControl", R"("maxNum": 2)"));
    const ClipRun run = watchClips(w, w.get<engine::ClipPlayer>("/Pond/Fish"), 300);
    EXPECT_GT(run.waits.size(), 10u);
    EXPECT_EQ(run.clips, (std::set<std::string>{"Swim1"}));
}

TEST(FishContent, ClipCountsAndDriftsThatCannotWorkAreRefusedWhenTheSceneLoads) {
    struct Case {
        const char* name;
        const char* type;
        const char* fields;
        const char* needle;
    };
    // Clip numbers run from 1 to maxNum - 1. A maxNum of 1 leaves nothing to draw, 5 asks for
    // Swim4, which the fish lacks, and another prefix already fails at its first name, Turn1.
    for (const Case& c : {Case{"no clip number", "FishAnimationControl", R"("maxNum": 1)", "maxNum"},
                          Case{"a count below zero", "FishAnimationControl", R"("maxNum": -3)", "maxNum"},
                          Case{"more numbers than clips", "FishAnimationControl", R"("maxNum": 5)", "Swim4"},
                          Case{"another prefix", "FishAnimationControl", R"("aniName": "Turn")", "Turn1"},
                          Case{"a negative radius", "FishMovement", R"("radius": -1)", "radius"}}) {
        testing::HeadlessWorld w;
        EXPECT_FALSE(w.openFixture(testing::SceneFixture("pond").set("/Pond/Fish", c.type, c.fields)))
            << c.name;
        EXPECT_NE(w.world().contentError().find(c.needle), std::string::npos)
            << c.name << ": " << w.world().contentError();
        // The message must also name the object, so that the faulty entry can be found in a large
        // scene.
        EXPECT_NE(w.world().contentError().find("/Pond/Fish"), std::string::npos) << c.name;
    }
}

} // namespace
} // namespace farmstead
