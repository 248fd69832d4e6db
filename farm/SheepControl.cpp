// A sheep's fright is a run at its crazy pace to another spot of its area, after which it
// wanders on at once, with no rest; its slow half-second fades suit its heavy gait.
#include "farm/SheepControl.h"

namespace farmstead {

void SheepControl::fields(engine::FieldVisitor& v) {
    v.field("animator", animator);
    v.field("walkingAreaBox", walkingAreaBox);
    v.field("walkingSpeed", walkingSpeed);
    v.field("turningSpeed", turningSpeed);
    v.field("crazyWalkingSpeed", crazyWalkingSpeed);
    v.field("crazyTime", crazyTime);
}

engine::Sequence SheepControl::CrazyJump() {
    crossFade("Run");
    StraightWalk run = setOff(nextTarget(), crazyWalkingSpeed);
    while (run.advance(transform())) co_await engine::waitPhysicsStep();
    startSequence(SheepMovementCoro());
}

} // namespace farmstead
