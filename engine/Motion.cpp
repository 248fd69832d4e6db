// Flights and timed legs: the one rule every moving thing of the game follows.
#include "engine/Motion.h"

namespace engine {

// Moves a point along straight legs by adding a fixed share of the leg to t each step. An
// ArcFlight chains two such legs, a rise to the apex and a descent to the target, and its step
// swaps one for the other.
float flightStep(float speed, float length, float stepTime) {
    // 2 rather than 1, because done() asks for t above 1; the negated test also sends a NaN length
    // here.
    if (!(length > 0.0f) || speed == kInstantSpeed) return 2.0f;
    return speed / length * stepTime;
}

vec3 apexOver(vec3 from, vec3 to, float height) {
    return (from + to) * 0.5f + vec3(0, height, 0);
}

Flight::Flight(vec3 from, vec3 to, float speed, float stepTime)
    : from_(from), to_(to), step_(flightStep(speed, distance(from, to), stepTime)) {
}

Flight Flight::withStep(vec3 from, vec3 to, float step) {
    Flight f;
    f.from_ = from;
    f.to_ = to;
    f.step_ = step;
    return f;
}

Flight& Flight::turning(quat from, quat to, float share) {
    turnFrom_ = from;
    turnTo_ = to;
    share_ = share;
    return *this;
}

vec3 Flight::step() {
    t_ += step_;
    return position();
}

ArcFlight::ArcFlight(vec3 from, vec3 to, float height, float speed, float stepTime)
    : apex_(apexOver(from, to, height)), to_(to), speed_(speed), stepTime_(stepTime) {
    leg_ = Flight(from, apex_, speed, stepTime);
}

ArcFlight& ArcFlight::turning(quat from, quat to) {
    turns_ = true;
    turnTo_ = to;
    if (rising_) leg_.turning(from, to, 0.5f);
    return *this;
}

void ArcFlight::retarget(vec3 to) {
    to_ = to;
    // While rising, only to_ changes; the descent reads it when its leg is made.
    if (!rising_) leg_.retarget(to);
}

void ArcFlight::turnTowards(quat to) {
    turnTo_ = to;
    leg_.turnTowards(to);
}

void ArcFlight::step(vec3 at, quat facing) {
    if (rising_ && leg_.done()) {
        rising_ = false;
        // The finished rise is noticed on the following call, which also takes the descent's first
        // step, so no call is spent standing still.
        leg_ = Flight(at, to_, speed_, stepTime_);
        if (turns_) leg_.turning(facing, turnTo_);
    }
    leg_.step();
}

} // namespace engine
