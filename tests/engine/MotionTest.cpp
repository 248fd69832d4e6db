// Flights and timed legs, step by step: how many steps a move takes, where each one stands,
// that it ends exactly on its target, and what happens to goals that move on the way. The
// figures are chosen so every step is exact in binary (steps of 1/8 s, quarters of t).
#include "engine/Motion.h"
#include "EngineTestKit.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace farmstead::enginetest {
namespace {

using engine::ArcFlight;
using engine::Flight;
using engine::quat;
using engine::TimedLeg;
using engine::vec3;

constexpr float kStep = 0.125f;
// Enough steps that a move which never ends is told from one that ends late.
constexpr int kLongest = 1000;

// Where a move stood after each of its steps.
using Track = std::vector<vec3>;

struct MotionCase {
    const char* what;
    std::function<Track()> run;
    Track expected;
};

void PrintTo(const MotionCase& c, std::ostream* os) {
    *os << c.what;
}

// A straight leg stepped the way a sequence does: one step, one placement, until done.
Track fly(Flight flight, const std::function<vec3(int)>& goal = nullptr) {
    Track track;
    for (int i = 0; !flight.done() && i < kLongest; ++i) {
        if (goal) flight.retarget(goal(i));
        track.push_back(flight.step());
    }
    return track;
}

// An arc whose carrier moves by `drift` each step: the object rides along between steps.
Track flyArc(ArcFlight arc, vec3 drift = vec3(0)) {
    Track track;
    vec3 at(0);
    for (int i = 0; !arc.done() && i < kLongest; ++i) {
        arc.step(at);
        at = arc.position() + drift;
        track.push_back(arc.position());
    }
    return track;
}

class Motion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(Motion, StandsWhereTheRuleSaysAtEveryStep) {
    const MotionCase& c = GetParam();
    const Track track = c.run();
    ASSERT_EQ(track.size(), c.expected.size());
    for (std::size_t i = 0; i < track.size(); ++i) EXPECT_TRUE(near(track[i], c.expected[i])) << "step " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Flights, Motion,
    ::testing::Values(
        // 4 units at 8 per second: t grows by a quarter a step and passes 1 on the fifth.
        MotionCase{"a straight leg ends exactly on its target",
                   [] { return fly(Flight(vec3(0), vec3(4, 0, 0), 8.0f, kStep)); },
                   {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {4, 0, 0}}},
        MotionCase{"a leg of no length is done in one step",
                   [] { return fly(Flight(vec3(2, 1, 0), vec3(2, 1, 0), 8.0f, kStep)); },
                   {{2, 1, 0}}},
        MotionCase{"a leg at the instant speed is done in one step",
                   [] { return fly(Flight(vec3(0), vec3(40, 0, 0), engine::kInstantSpeed, kStep)); },
                   {{40, 0, 0}}},
        MotionCase{"a leg at no speed never leaves its start",
                   [] { return fly(Flight(vec3(0), vec3(4, 0, 0), 0.0f, kStep)); }, Track(kLongest, vec3(0))},
        // The number of steps is fixed by the distance at the start; the goal runs away.
        MotionCase{"a goal that moves keeps the number of steps and is met at the end",
                   [] {
                       return fly(Flight(vec3(0), vec3(4, 0, 0), 8.0f, kStep),
                                  [](int i) { return vec3(4.0f + 4.0f * static_cast<float>(i + 1), 0, 0); });
                   },
                   {{2, 0, 0}, {6, 0, 0}, {12, 0, 0}, {20, 0, 0}, {24, 0, 0}}},
        // Paced against another point: 8 units measured, 4 flown.
        MotionCase{"a leg paced elsewhere takes the pace it was given",
                   [] {
                       return fly(
                           Flight::withStep(vec3(0), vec3(4, 0, 0), engine::flightStep(8.0f, 8.0f, kStep)));
                   },
                   {{0.5f, 0, 0},
                    {1, 0, 0},
                    {1.5f, 0, 0},
                    {2, 0, 0},
                    {2.5f, 0, 0},
                    {3, 0, 0},
                    {3.5f, 0, 0},
                    {4, 0, 0},
                    {4, 0, 0}}},
        // Start (0,0,0), target (8,0,0), apex (4,3,0): two legs of 5 at 20 per second, t in halves.
        MotionCase{"an arc rises to the apex above the midpoint, then descends onto the target",
                   [] { return flyArc(ArcFlight(vec3(0), vec3(8, 0, 0), 3.0f, 20.0f, kStep)); },
                   {{2, 1.5f, 0}, {4, 3, 0}, {4, 3, 0}, {6, 1.5f, 0}, {8, 0, 0}, {8, 0, 0}}},
        // The carrier took the object on by (0, 0, 3.75) each step: the descent starts from
        // (4, 3, 3.75), 6.25 from the target, so t grows by 0.4 a step.
        MotionCase{
            "an arc descends from wherever its carrier took the object",
            [] { return flyArc(ArcFlight(vec3(0), vec3(8, 0, 0), 3.0f, 20.0f, kStep), vec3(0, 0, 3.75f)); },
            {{2, 1.5f, 0}, {4, 3, 0}, {4, 3, 0}, {5.6f, 1.8f, 2.25f}, {7.2f, 0.6f, 0.75f}, {8, 0, 0}}},
        // Placed first, advanced after, while below the duration: it stops short of its end.
        MotionCase{"a timed leg placed before it advances stops just short of its end",
                   [] {
                       Track track;
                       for (TimedLeg leg(vec3(0), vec3(4, 0, 0), 0.5f); leg.running(); leg.advance(kStep))
                           track.push_back(leg.position());
                       return track;
                   },
                   {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        // Advanced first, placed after, until past the duration: it reaches its end.
        MotionCase{"a timed leg advanced before it is placed reaches its end",
                   [] {
                       Track track;
                       for (TimedLeg leg(vec3(0), vec3(4, 0, 0), 0.5f); !leg.pastEnd();) {
                           leg.advance(kStep);
                           track.push_back(leg.position());
                       }
                       return track;
                   },
                   {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {4, 0, 0}}},
        MotionCase{"a timed leg of no duration is placed once, on its end",
                   [] {
                       Track track;
                       for (TimedLeg leg(vec3(0), vec3(4, 0, 0), 0.0f); !leg.pastEnd();) {
                           leg.advance(kStep);
                           track.push_back(leg.position());
                       }
                       return track;
                   },
                   {{4, 0, 0}}}),
    testing::NamedByWhat());

// Turning rides on t: a straight leg turns its share of the way, an arc half on the rise and
// the rest on the descent, towards a goal that may turn meanwhile.
TEST(MotionTurning, AnArcTurnsHalfWayOnTheRiseAndTheRestOnTheDescent) {
    const quat q0 = engine::euler(0, 0, 0);
    const quat q1 = engine::euler(0, 90, 0);
    ArcFlight arc(vec3(0), vec3(8, 0, 0), 3.0f, 20.0f, kStep);
    arc.turning(q0, q1);
    arc.step(vec3(0));
    EXPECT_TRUE(sameRotation(arc.rotation(), engine::nlerp(q0, q1, 0.25f)));
    arc.step(arc.position());
    EXPECT_TRUE(sameRotation(arc.rotation(), engine::nlerp(q0, q1, 0.5f)));
    arc.step(arc.position());
    EXPECT_TRUE(arc.rising()) << "the rise's last step passes t beyond 1";
    EXPECT_TRUE(sameRotation(arc.rotation(), engine::nlerp(q0, q1, 0.75f)))
        << "t passed 1 on the rise's last step, and the turn with it";
    const quat facing = arc.rotation();
    arc.step(arc.position(), facing);
    EXPECT_FALSE(arc.rising());
    EXPECT_TRUE(sameRotation(arc.rotation(), engine::nlerp(facing, q1, 0.5f)))
        << "the descent turns from where the rise left off";
    while (!arc.done()) arc.step(arc.position(), arc.rotation());
    EXPECT_TRUE(sameRotation(arc.rotation(), q1));
    EXPECT_TRUE(near(arc.position(), {8, 0, 0}));
}

TEST(MotionTurning, AGoalThatTurnsIsFollowedAndMet) {
    const quat q0 = engine::euler(0, 0, 0);
    Flight leg(vec3(0), vec3(4, 0, 0), 8.0f, kStep);
    leg.turning(q0, engine::euler(0, 90, 0));
    float yaw = 90.0f;
    while (!leg.done()) {
        yaw += 10.0f;
        leg.turnTowards(engine::euler(0, yaw, 0));
        leg.step();
    }
    EXPECT_TRUE(sameRotation(leg.rotation(), engine::euler(0, yaw, 0)));
    Flight half(vec3(0), vec3(4, 0, 0), 8.0f, kStep);
    half.turning(q0, engine::euler(0, 90, 0), 0.5f);
    half.step();
    EXPECT_TRUE(sameRotation(half.rotation(), engine::nlerp(q0, engine::euler(0, 90, 0), 0.125f)));
    while (!half.done()) half.step();
    EXPECT_TRUE(sameRotation(half.rotation(), engine::nlerp(q0, engine::euler(0, 90, 0), 0.625f)))
        << "a share of the turn rides on t, which ends a quarter past 1";
}

TEST(MotionTurning, AnArcThatIsRetargetedKeepsItsApexAndLandsOnTheNewTarget) {
    ArcFlight arc(vec3(0), vec3(8, 0, 0), 3.0f, 20.0f, kStep);
    EXPECT_TRUE(near(arc.apex(), {4, 3, 0}));
    while (!arc.done()) {
        arc.retarget(vec3(8, 0, 2));
        arc.step(arc.position());
        if (arc.rising()) {
            EXPECT_LE(arc.position().z, 0.0f) << "the rise keeps to its apex";
        }
    }
    EXPECT_TRUE(near(arc.apex(), {4, 3, 0}));
    EXPECT_TRUE(near(arc.position(), {8, 0, 2}));
}

} // namespace
} // namespace farmstead::enginetest
