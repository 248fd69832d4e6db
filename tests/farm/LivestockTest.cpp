// The wandering animals (tests/fixtures/livestock.json): where the sheep and the chicken
// walk and how long they stop, the scare by the farmer or the helper only, the sheep's bolt
// and the chicken's hop, and animals whose area is a point or who were pushed out of it.
#include "engine/AnimationController.h"
#include "engine/CapsuleVolume.h"
#include "engine/SphereVolume.h"
#include "farm/ChickenControl.h"
#include "farm/SheepControl.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace farmstead {
namespace {

using engine::vec3;

// The pasture in world space: turned a quarter round, its 6 x 4 box spans 4 along x and 6
// along z around (10, 0, -5), whatever the box's centre offset says.
bool inPasture(vec3 p, float margin = 1e-3f) {
    // With the default margin this accepts x from 8 to 12 and z from -8 to -2, so the corner (12,
    // 0, -2) counts as inside. Height is not looked at.
    return std::abs(p.x - 10) <= 2 + margin && std::abs(p.z + 5) <= 3 + margin;
}

float flatDistance(vec3 a, vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Stops of a walking animal: where it stood still and for how long.
struct Stop {
    vec3 at;
    // Counted from the start of the first still frame to the start of the frame that moves again.
    double seconds;
};

class Livestock : public ::testing::Test {
protected:
    // Returns a bool because gtest's ASSERT macros need a void function; callers wrap it in
    // ASSERT_TRUE so that a scene that fails to load ends the test with the content error already
    // reported.
    bool open(const testing::SceneFixture& scene = testing::SceneFixture("livestock")) {
        if (!w.openFixture(scene)) {
            ADD_FAILURE() << w.world().contentError();
            return false;
        }
        w.frames(1);
        return true;
    }
    engine::Volume& volumeOf(const char* path) { return w.get<engine::SphereVolume>(path); }
    double now() { return w.world().time().gameSeconds; }

    // Runs `seconds` frame by frame; records the stops longer than a frame and the largest
    // move of one frame.
    std::vector<Stop> watch(engine::Transform& t, double seconds, float* fastest = nullptr) {
        std::vector<Stop> stops;
        // A negative value means the animal is moving; game time does not go below 0, so it cannot
        // be mistaken for a start time.
        double stillSince = -1;
        vec3 last = t.position();
        const double end = now() + seconds;
        while (now() < end) {
            w.frames(1);
            const vec3 p = t.position();
            const float moved = engine::distance(p, last);
            // One frame's move over the length of a physics step gives a speed in units per
            // second. The value is only raised here, so the caller has to start it at 0.
            if (fastest) *fastest = std::max(*fastest, moved / w.world().time().stepTime);
            if (moved == 0.0f) {
                // The clock already stands at the end of this frame, so the frame's length is
                // taken off to get the moment the stillness began.
                if (stillSince < 0) stillSince = now() - w.world().time().frameTime;
            } else {
                // A frame without a physics step leaves a walker where it was: not a stop.
                const double still = now() - w.world().time().frameTime - stillSince;
                // At this point last still holds the resting place, since it is updated further
                // down. When stillSince is -1 the length worked out above means nothing, and the
                // first condition discards it.
                if (stillSince >= 0 && still > 0.1) stops.push_back({last, still});
                stillSince = -1;
            }
            last = p;
        }
        // A stop still going on when the time is up is not in the list, because a stop is stored
        // by the move that ends it.
        return stops;
    }

    testing::HeadlessWorld w;
};

TEST_F(Livestock, ASheepWandersAboutItsTurnedAreaAndStopsThreeToTenSecondsAtEachSpot) {
    ASSERT_TRUE(open());
    auto& sheep = w.get<SheepControl>("/Sheep");
    EXPECT_TRUE(inPasture(sheep.transform().position())) << "placed somewhere in the area at start";
    float fastest = 0;
    std::set<std::string> states;
    // Even 26 stops of the full 10 s take 260 s, which leaves 140 s of the 400 for the walks
    // between them.
    const auto stops = watch(sheep.transform(), 400, &fastest);
    ASSERT_GT(stops.size(), 25u);
    float reachX = 0, reachZ = 0;
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const Stop& s = stops[i];
        EXPECT_TRUE(inPasture(s.at)) << s.at.x << ", " << s.at.z;
        EXPECT_EQ(s.at.y, 0.0f) << "the animals walk on the ground";
        EXPECT_GE(s.seconds, 3.0 - 0.05) << "stop " << i;
        EXPECT_LE(s.seconds, 10.0 + 0.05) << "stop " << i;
        reachX = std::max(reachX, std::abs(s.at.x - 10));
        reachZ = std::max(reachZ, std::abs(s.at.z + 5));
    }
    EXPECT_GT(reachX, 1.5f) << "the quarter turn is applied";
    // Without the turn the box would reach 2 along z, so a stop beyond 2.3 is possible only with
    // the long side lying there.
    EXPECT_GT(reachZ, 2.3f) << "the long side runs along z";
    EXPECT_LE(fastest, 1.5f * 1.05f) << "walking speed at most half as fast again";
}

TEST_F(Livestock, ASheepIdlesOrGrazesAtEachStopAndWalksBetween) {
    ASSERT_TRUE(open());
    auto& sheep = w.get<SheepControl>("/Sheep");
    auto& animator = w.get<engine::AnimationController>("/Sheep");
    std::set<std::string> resting;
    vec3 last = sheep.transform().position();
    for (int frame = 0; frame < 60 * 300; ++frame) {
        w.frames(1);
        const vec3 p = sheep.transform().position();
        if (p == last && animator.currentState() != "Walk") {
            resting.insert(animator.currentState());
        }
        EXPECT_NEAR(animator.currentFade(), 0.5f, 1e-6f);
        last = p;
    }
    // Comparing the whole set demands that both resting states turned up within the run and that
    // no third one did.
    EXPECT_EQ(resting, (std::set<std::string>{"Idle", "Eat"}));
}

TEST_F(Livestock, OnlyTheFarmerAndTheHelperScareASheepAndItBoltsFasterThanItWalks) {
    struct Case {
        const char* who;
        bool scares;
    };
    for (const Case c : {Case{"/Farmer", true}, Case{"/Helper", true}, Case{"/Dog", false}}) {
        // Each case gets a world of its own, so a scare from the case before cannot make the next
        // touch be ignored.
        testing::HeadlessWorld fresh;
        ASSERT_TRUE(fresh.openFixture(testing::SceneFixture("livestock"))) << c.who;
        fresh.frames(1);
        auto& sheep = fresh.get<SheepControl>("/Sheep");
        auto& animator = fresh.get<engine::AnimationController>("/Sheep");
        fresh.seconds(2);
        sheep.onTriggerEnter(fresh.get<engine::SphereVolume>(c.who));
        EXPECT_EQ(sheep.IsCrazy, c.scares) << c.who;
        if (!c.scares) {
            EXPECT_NE(animator.currentState(), "Run") << c.who;
            continue;
        }
        EXPECT_EQ(animator.currentState(), "Run") << c.who;
        const double scaredAt = fresh.world().time().gameSeconds;
        float fastest = 0;
        vec3 last = sheep.transform().position();
        // The 20 s limit ends the loop for a sheep that does not calm down, and the 7.5 s check
        // below then reports it.
        while (sheep.IsCrazy && fresh.world().time().gameSeconds < scaredAt + 20) {
            fresh.frames(1);
            fastest = std::max(fastest, engine::distance(sheep.transform().position(), last) /
                                            fresh.world().time().stepTime);
            last = sheep.transform().position();
        }
        const double scared = fresh.world().time().gameSeconds - scaredAt;
        EXPECT_GE(scared, 2.5 - 0.02) << c.who;
        EXPECT_LE(scared, 7.5 + 0.02) << c.who;
        // 1.65 lies above the 1.575 that the wandering test allows a walk, so a walking speed
        // cannot pass here.
        EXPECT_GT(fastest, 1.5f * 1.1f) << c.who << ": it runs, not walks";
        EXPECT_TRUE(inPasture(sheep.transform().position())) << c.who;
    }
}

TEST_F(Livestock, AScareWhileScaredIsIgnoredAndOneAfterItInterruptsTheWalk) {
    ASSERT_TRUE(open());
    auto& sheep = w.get<SheepControl>("/Sheep");
    w.seconds(1);
    sheep.onTriggerEnter(volumeOf("/Farmer"));
    w.seconds(0.1);
    const vec3 a = sheep.transform().position();
    w.seconds(0.1);
    const vec3 b = sheep.transform().position();
    // Both ways in are tried between the second and third sample: the touch, and the direct call
    // that has no toucher to check.
    sheep.onTriggerEnter(volumeOf("/Helper"));
    sheep.StartCrazy();
    w.seconds(0.1);
    const vec3 c = sheep.transform().position();
    // The bolt may have reached its spot already, and normalizing a move of zero length gives no
    // usable direction, so directions are compared only when both samples moved.
    if (engine::distance(a, b) > 0.01f && engine::distance(b, c) > 0.01f) {
        const vec3 d1 = glm::normalize(b - a), d2 = glm::normalize(c - b);
        // A dot product of 0.999 allows a bend of about 2.6 degrees.
        EXPECT_GT(glm::dot(d1, d2), 0.999f) << "the bolt runs on towards the same spot";
    }
    while (sheep.IsCrazy) w.frames(1);
    w.seconds(0.5);
    sheep.onTriggerEnter(volumeOf("/Helper"));
    EXPECT_TRUE(sheep.IsCrazy) << "a scare after the last one has worn off counts";
    EXPECT_EQ(w.get<engine::AnimationController>("/Sheep").currentState(), "Run");
}

TEST_F(Livestock, ASheepWithAPointForAnAreaStaysWhereItIs) {
    ASSERT_TRUE(
        open(testing::SceneFixture("livestock").set("/Pasture", "BoxVolume", R"("size": [0, 0, 0])")));
    auto& sheep = w.get<SheepControl>("/Sheep");
    const vec3 start = sheep.transform().position();
    w.seconds(1);
    sheep.StartCrazy();
    w.seconds(60);
    const vec3 p = sheep.transform().position();
    // NaN, the result of normalizing a zero-length way, would fail the distance check too, since
    // it equals nothing, but this line names the cause.
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.z));
    EXPECT_EQ(flatDistance(p, start), 0.0f);
}

TEST_F(Livestock, ASheepPushedOutOfItsAreaWalksBackIn) {
    ASSERT_TRUE(open());
    auto& sheep = w.get<SheepControl>("/Sheep");
    w.seconds(3);
    sheep.transform().setPosition(vec3(25, 0, 12));
    // The nearest corner, (12, -2), is about 19 units away. After a stop of up to 10 s there are
    // 30 s left for the way back.
    w.seconds(40);
    EXPECT_TRUE(inPasture(sheep.transform().position()));
}

TEST_F(Livestock, AChickenWandersAsASheepDoesWithQuickerFades) {
    ASSERT_TRUE(open());
    auto& chicken = w.get<ChickenControl>("/Chicken");
    auto& animator = w.get<engine::AnimationController>("/Chicken");
    EXPECT_EQ(chicken.animator.get(), &animator) << "found on its own object";
    float fastest = 0;
    const auto stops = watch(chicken.transform(), 300, &fastest);
    ASSERT_GT(stops.size(), 20u);
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        EXPECT_TRUE(inPasture(stops[i].at)) << i;
        EXPECT_GE(stops[i].seconds, 3.0 - 0.05) << i;
        EXPECT_LE(stops[i].seconds, 10.0 + 0.05) << i;
    }
    EXPECT_LE(fastest, 1.5f * 1.05f);
    EXPECT_NEAR(animator.currentFade(), 0.1f, 1e-6f);
}

// One hop of a scared chicken: its highest point and where it came down.
struct Hop {
    vec3 from, to;
    float top = 0;
    // Stays 0 when no landing was seen, in which case the landing place is not set either.
    double seconds = 0;
};

Hop hopOf(testing::HeadlessWorld& w, ChickenControl& chicken, engine::Volume& who) {
    Hop hop;
    hop.from = chicken.transform().position();
    const double at = w.world().time().gameSeconds;
    chicken.onTriggerEnter(who);
    vec3 last = hop.from;
    // Three seconds bound the wait for touches that cause no hop: top and seconds then stay 0.
    while (w.world().time().gameSeconds < at + 3) {
        w.frames(1);
        const vec3 p = chicken.transform().position();
        hop.top = std::max(hop.top, p.y);
        // A landing needs a frame on the ground right after one above it, so the frames before
        // lift-off do not count.
        if (p.y == 0.0f && last.y > 0.0f) {
            hop.to = p;
            hop.seconds = w.world().time().gameSeconds - at;
            break;
        }
        last = p;
    }
    return hop;
}

TEST_F(Livestock, AScaredChickenHopsUpToFiveUnitsAwayOnlyForTheFarmerOrTheHelper) {
    ASSERT_TRUE(open());
    auto& chicken = w.get<ChickenControl>("/Chicken");
    struct Case {
        const char* who;
        bool hops;
    };
    std::set<float> tops;
    for (int round = 0; round < 6; ++round) {
        for (const Case c : {Case{"/Dog", false}, Case{"/Farmer", true}, Case{"/Helper", true}}) {
            while (chicken.IsCrazy) w.frames(1);
            const Hop hop = hopOf(w, chicken, volumeOf(c.who));
            if (!c.hops) {
                EXPECT_FALSE(chicken.IsCrazy) << c.who;
                EXPECT_EQ(hop.top, 0.0f) << c.who;
                continue;
            }
            ASSERT_GT(hop.seconds, 0.0) << c.who << " round " << round;
            EXPECT_NEAR(hop.seconds, 1.0, 0.05) << c.who;
            // The height is sampled once a frame and can miss the peak, hence the wider slack
            // below 1 than above 2.
            EXPECT_GE(hop.top, 1.0f - 0.05f) << c.who;
            EXPECT_LE(hop.top, 2.0f + 0.01f) << c.who;
            EXPECT_LE(flatDistance(hop.from, hop.to), 5.0f + 1e-4f) << c.who;
            EXPECT_TRUE(chicken.IsCrazy) << c.who << ": still scared when it lands";
            tops.insert(hop.top);
            const Hop again = hopOf(w, chicken, volumeOf("/Farmer"));
            EXPECT_EQ(again.top, 0.0f) << "a touch while scared is ignored";
        }
    }
    // Six rounds with two hops each give 12 heights, of which at least six must differ.
    EXPECT_GT(tops.size(), 5u) << "each hop its own height";
}

TEST_F(Livestock, AChickenThatHopsOutOfItsAreaWalksBackInOnItsNextWalk) {
    ASSERT_TRUE(open());
    auto& chicken = w.get<ChickenControl>("/Chicken");
    int outside = 0;
    // A hop may also land inside the area, so up to 40 are tried until three have landed outside.
    for (int hop = 0; hop < 40 && outside < 3; ++hop) {
        while (chicken.IsCrazy) w.frames(1);
        chicken.transform().setPosition(vec3(12, 0, -2)); // a corner of the area
        const Hop h = hopOf(w, chicken, volumeOf("/Helper"));
        if (inPasture(h.to)) continue;
        ++outside;
        const vec3 landed = chicken.transform().position();
        w.frames(2);
        EXPECT_NE(chicken.transform().position(), landed) << "it walks on at once";
        // A stop is listed once it has ended, so the 25 s have to hold the walk back and a full
        // stop of up to 10 s.
        const auto stops = watch(chicken.transform(), 25);
        ASSERT_GE(stops.size(), 1u);
        EXPECT_TRUE(inPasture(stops[0].at)) << "its next walk ends inside";
    }
    EXPECT_EQ(outside, 3) << "a hop from the corner leaves the area now and then";
}

TEST_F(Livestock, AChickenWithAPointForAnAreaStaysWhereItIs) {
    ASSERT_TRUE(
        open(testing::SceneFixture("livestock").set("/Pasture", "BoxVolume", R"("size": [0, 0, 0])")));
    auto& chicken = w.get<ChickenControl>("/Chicken");
    w.seconds(30);
    // The middle of the point-sized area is where it was placed at the start.
    EXPECT_EQ(chicken.transform().position(), vec3(10, 0, -5));
}

} // namespace
} // namespace farmstead
