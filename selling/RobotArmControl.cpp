// Four moves of (actionTime - 1.5) / 4 seconds and three half-second pauses: the whole
// action lasts actionTime. Below 1.5 s the moves are skipped, which is why the crab farm's
// area is given more.
#include "selling/RobotArmControl.h"

#include "engine/Motion.h"
#include "engine/World.h"
#include "selling/ProductOutArea.h"
#include "selling/TruckControl.h"

namespace farmstead {

using engine::vec3;

// Nothing of the arm's rest position, target or timing is read from content: the first frame
// captures the rest position, SetData copies the timing and SetNewTarget gives the target.
void RobotArmControl::fields(engine::FieldVisitor& v) {
    v.field("armTarget", armTarget);
    v.field("clipTransform", clipTransform);
    v.field("clipAnimation", clipAnimation);
}

// clipAnimation is left out on purpose of the rule: MovingCoro tests it before each play, so an
// arm without it still carries.
std::string RobotArmControl::checkContent() const {
    if (!armTarget) return "field 'armTarget': the arm needs the point its tip follows";
    if (!clipTransform) return "field 'clipTransform': the arm needs its gripper";
    return {};
}

void RobotArmControl::onFirstFrame() {
    // This is the position the last move returns to, so it has to be taken before the first action
    // shifts armTarget.
    if (armTarget) armStartPos = armTarget->transform().position();
}

void RobotArmControl::SetData(ProductOutArea& area) {
    // actionTime is a copy: a later change of the area's value reaches the arm only through
    // another SetData.
    productOutArea = area;
    actionTime = area.actionTime;
}

void RobotArmControl::SetNewTarget(TruckControl& truck, vec3 targetPos, engine::SceneObject* stock) {
    // The running sequence reads this member when its second and third moves begin, so a call made
    // during an action redirects that action too. TruckControl's loading loop waits out actionTime
    // plus 0.1 seconds between products.
    newTargetPos = targetPos;
    startSequence(MovingCoro(truck, stock));
}

engine::Sequence RobotArmControl::MovingCoro(engine::Ref<TruckControl> truck,
                                             engine::Ref<engine::SceneObject> stock) {
    const double wait = 0.5;
    // With actionTime 3.5 each move gets (3.5 - 1.5) / 4 = 0.5 seconds, and four of them plus the
    // three pauses make 3.5 again.
    const float d = (actionTime - 1.5f) / 4.0f;
    if (clipAnimation) clipAnimation->play("Ani_arm_ClipOpen");
    auto armAt = [this] { return armTarget ? armTarget->transform().position() : armStartPos; };
    // Each move is stepped here, not in a sequence of its own, so no move waits an extra
    // step for the next to begin.
    vec3 from = armAt(), to = stock ? stock->transform().position() : from;
    for (engine::TimedLeg leg(from, to, d); !leg.pastEnd(); co_await engine::waitPhysicsStep()) {
        leg.advance(time().frameTime);
        if (armTarget) armTarget->transform().setPosition(leg.position());
    }
    // From here the product hangs on the gripper; without the new parent it would stay in the area
    // while the arm moved off.
    if (stock && clipTransform) stock->transform().setParent(clipTransform.get(), true);
    co_await engine::waitSeconds(wait);
    from = armAt();
    to = engine::apexOver(from, newTargetPos, 1.0f);
    for (engine::TimedLeg leg(from, to, d); !leg.pastEnd(); co_await engine::waitPhysicsStep()) {
        leg.advance(time().frameTime);
        if (armTarget) armTarget->transform().setPosition(leg.position());
    }
    co_await engine::waitSeconds(wait);
    from = armAt();
    to = newTargetPos;
    for (engine::TimedLeg leg(from, to, d); !leg.pastEnd(); co_await engine::waitPhysicsStep()) {
        leg.advance(time().frameTime);
        if (armTarget) armTarget->transform().setPosition(leg.position());
    }
    // The product changes over to the truck before the arm turns back, or it would be carried home
    // with the gripper. Both handles are tested again because either object may be gone after the
    // waits.
    if (stock && truck && truck->stackingStartPoint)
        stock->transform().setParent(truck->stackingStartPoint.get(), true);
    co_await engine::waitSeconds(wait);
    if (clipAnimation) clipAnimation->play("Ani_arm_ClipClose");
    from = armAt();
    to = armStartPos;
    for (engine::TimedLeg leg(from, to, d); !leg.pastEnd(); co_await engine::waitPhysicsStep()) {
        leg.advance(time().frameTime);
        if (armTarget) armTarget->transform().setPosition(leg.position());
    }
    if (armTarget) armTarget->transform().setPosition(armStartPos);
    // Only now does the product leave the area's lists and count towards the order, so it stays
    // listed in the area for the whole action.
    if (truck && stock) truck->ProductArrive(*stock);
}

} // namespace farmstead
