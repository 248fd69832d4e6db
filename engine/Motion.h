// How things fly. A flight advances its parameter t by speed ÷ length × step time each step
// and stands at the interpolation clamped to [0, 1], so it always ends exactly on its target;
// the length is measured once, when a leg begins, so a goal that moves on changes where the
// leg ends but not how many steps it takes. An arc rises to an apex above the midpoint of its
// ends, then descends. A timed leg instead covers its way in a set time.
//
// These are values the caller's sequence steps: the sequence keeps its own waits and its own
// "does the thing still exist" checks, the rule of the move lives here.
#pragma once

#include "engine/Math.h"

#include <limits>

namespace engine {

// A speed at which any leg is done in one step.
inline constexpr float kInstantSpeed = std::numeric_limits<float>::infinity();

// How far t advances per step on a leg of this length at this speed. A leg of no length, or
// at kInstantSpeed, is done in one step; at no speed it never gets anywhere (a caller that
// must arrive asks for kInstantSpeed instead).
float flightStep(float speed, float length, float stepTime);

// The top of an arc: the midpoint of its ends raised by `height`.
vec3 apexOver(vec3 from, vec3 to, float height);

// One straight leg, optionally turning on the way.
class Flight {
public:
    Flight() = default;
    // From `from` to `to` at `speed` units per second, stepped every `stepTime` seconds.
    Flight(vec3 from, vec3 to, float speed, float stepTime);
    // A leg whose advance per step was measured elsewhere (e.g. against another point).
    static Flight withStep(vec3 from, vec3 to, float step);

    // Turns from `from` towards `to` on the way, `share` of the turn done at the end of the
    // leg (normalised interpolation of the rotations at t × share, clamped).
    Flight& turning(quat from, quat to, float share = 1.0f);
    // The goal moved: the leg now ends there (its number of steps stays as measured).
    void retarget(vec3 to) { to_ = to; }
    // The turn's goal moved.
    void turnTowards(quat to) { turnTo_ = to; }

    // One step: t advances; returns where the object now stands.
    vec3 step();
    vec3 position() const { return lerp(from_, to_, t_); }
    quat rotation() const { return nlerp(turnFrom_, turnTo_, t_ * share_); }
    // Done after the step in which t passed 1.
    bool done() const { return t_ > 1.0f; }
    float t() const { return t_; }
    float advancePerStep() const { return step_; }
    vec3 target() const { return to_; }

private:
    vec3 from_{0};
    vec3 to_{0};
    float step_ = 2.0f;
    float t_ = 0.0f;
    quat turnFrom_{1, 0, 0, 0};
    quat turnTo_{1, 0, 0, 0};
    float share_ = 1.0f;
};

// A flight over an apex: a rise from the start to the apex above the midpoint of the start
// and the target (fixed when the flight begins), then a descent from wherever the object
// stands by then onto the target, each leg at `speed` measured over its own length. Turning,
// the object turns half-way on the rise and the rest of the way on the descent.
class ArcFlight {
public:
    ArcFlight(vec3 from, vec3 to, float height, float speed, float stepTime);

    ArcFlight& turning(quat from, quat to);
    // The target moved: the descent ends there (the apex stays where it was).
    void retarget(vec3 to);
    void turnTowards(quat to);

    // One step. `at` and `facing` are where the object stands and how it faces now: the
    // descent starts from there, as whatever carries the object may have moved meanwhile.
    void step(vec3 at, quat facing = quat(1, 0, 0, 0));
    vec3 position() const { return leg_.position(); }
    quat rotation() const { return leg_.rotation(); }
    bool rising() const { return rising_; }
    vec3 apex() const { return apex_; }
    bool done() const { return !rising_ && leg_.done(); }

private:
    Flight leg_;
    vec3 apex_{0};
    vec3 to_{0};
    float speed_ = 0.0f;
    float stepTime_ = 0.0f;
    bool rising_ = true;
    bool turns_ = false;
    quat turnTo_{1, 0, 0, 0};
};

// A leg that takes a set time: the object stands at the interpolation at elapsed ÷ duration
// (clamped; at the end outright when the leg has no duration).
class TimedLeg {
public:
    TimedLeg(vec3 from, vec3 to, float duration) : from_(from), to_(to), duration_(duration) {}

    vec3 position() const { return lerp(from_, to_, progress()); }
    float progress() const { return duration_ > 0.0f ? elapsed_ / duration_ : 1.0f; }
    void advance(float seconds) { elapsed_ += seconds; }
    // Placed first and advanced after, a leg that runs while this holds stops just short of
    // its end.
    bool running() const { return elapsed_ < duration_; }
    // Advanced first and placed after, a leg that runs until this holds reaches its end.
    bool pastEnd() const { return elapsed_ > duration_; }
    float elapsed() const { return elapsed_; }

private:
    vec3 from_;
    vec3 to_;
    float duration_;
    float elapsed_ = 0.0f;
};

} // namespace engine
