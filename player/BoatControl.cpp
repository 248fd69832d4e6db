// The boat turns over half a second while it travels in a straight line at its speed.
#include "player/BoatControl.h"

#include "engine/Motion.h"
#include "engine/World.h"

namespace farmstead {

using engine::vec3;

// Moves the boat with sequences that run side by side: turning advances once per frame, travel
// once per physics step. PickUpPlayer sends it to a given point, and BackToStartPosAndRotation
// returns it to the place noted on the first frame. Travel and turning write position and rotation
// separately, so neither has to wait for the other.
void BoatControl::fields(engine::FieldVisitor& v) {
    v.field("PlayerArrivePos", PlayerArrivePos);
    v.field("tool", tool);
    v.field("movingSpeed", movingSpeed);
    v.field("turningSpeed", turningSpeed);
}

void BoatControl::HideTool() {
    if (tool) tool->setActive(false);
}

void BoatControl::ShowTool() {
    if (tool) tool->setActive(true);
}

void BoatControl::PickUpPlayer(vec3 pos, WaterDirection waterDirection, float _movingSpeed) {
    startSequence(RotateGraduallyCoro(pos));
    startSequence(PickUpPlayerCoro(pos, waterDirection, _movingSpeed));
}

engine::Sequence BoatControl::RotateGraduallyCoro(vec3 lookPos) {
    vec3 look = lookPos - transform().position();
    // Height is dropped so that a higher or lower point does not pitch the boat.
    look.y = 0.0f;
    // A boat already on the point has no way to look along and keeps its heading.
    const engine::quat target = glm::length(look) > 1e-5f
                                    ? engine::lookRotation(look) * engine::euler(0, -90, 0)
                                    : transform().rotation();
    float counter = 0.0f;
    while (counter < 0.5f) {
        counter += time().frameTime;
        // Blends from the current rotation, not the first one, so the turn runs ahead of an even
        // pace: with frames of 0.1 s the weights are 0.2, then 0.4 of what is left, about 0.52 of
        // the way after two.
        transform().setRotation(engine::nlerp(transform().rotation(), target, counter / 0.5f));
        co_await engine::waitFrame();
    }
    // The blend ends on the exact heading, whatever the last frame's length was.
    transform().setRotation(target);
}

engine::Sequence BoatControl::TravelTo(vec3 pos, float speed) {
    engine::Flight flight(transform().position(), pos, speed, time().stepTime);
    // The first step is taken before done is asked, so even a boat already there waits one physics
    // step.
    do {
        transform().setPosition(flight.step());
        co_await engine::waitPhysicsStep();
    } while (!flight.done());
    transform().setPosition(pos);
}

engine::Sequence BoatControl::PickUpPlayerCoro(vec3 pos, WaterDirection, float _movingSpeed) {
    co_await engine::waitFor(startSequence(TravelTo(pos, _movingSpeed)));
}

void BoatControl::BackToStartPosAndRotation() {
    startSequence(BackToOriCoro());
}

engine::Sequence BoatControl::BackToOriCoro() {
    // Not waited for: the boat turns while it sails, and this sequence ends with the travel.
    startSequence(LookAtCoro(WaterDirection::Forward));
    co_await engine::waitFor(startSequence(TravelTo(BoatStartPos, movingSpeed)));
}

engine::Sequence BoatControl::LookAtCoro(WaterDirection direction) {
    // Forward matches none of the cases below and keeps 0.
    float heading = 0.0f;
    if (direction == WaterDirection::Right) heading = 90.0f;
    if (direction == WaterDirection::Left) heading = -90.0f;
    if (direction == WaterDirection::Backward) heading = 180.0f;
    const engine::quat start = transform().rotation();
    const engine::quat target = engine::euler(0, heading, 0);
    float t = 0.0f;
    do {
        // The blend starts from a fixed rotation, so t grows evenly: a turningSpeed of 2 takes
        // about half a second. The speed must be above zero, since the loop ends only once t has
        // passed 1.
        t += time().frameTime * turningSpeed;
        transform().setRotation(engine::nlerp(start, target, t));
        co_await engine::waitEndOfFrame();
    } while (t <= 1.0f);
}

} // namespace farmstead
