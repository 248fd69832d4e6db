// A wandering animal picks every spot inside its area, so one pushed out walks back in; one
// whose area has no ground to it stays put rather than heading for the area's centre. The
// turn towards a spot runs alongside the walk, on frames, while the walk itself goes by
// physics steps.
#include "farm/WanderingAnimal.h"
#include "farm/BoxPoint.h"
#include "farm/TurnToward.h"

#include "engine/Body.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace farmstead {

using engine::vec3;

void WanderingAnimal::onFirstFrame() {
    SetRandomPosOnStart();
}

vec3 WanderingAnimal::GetRandomPointInsideCollider(const engine::BoxVolume& box) {
    return randomPointInBox(world().random(), box);
}

vec3 WanderingAnimal::nextTarget() {
    const vec3 here = transform().position();
    if (!walkingAreaBox) return vec3(here.x, 0, here.z);
    const engine::BoxVolume& box = *walkingAreaBox;
    if (box.size->x == 0.0f && box.size->z == 0.0f) return vec3(here.x, 0, here.z);
    const vec3 p = GetRandomPointInsideCollider(box);
    return vec3(p.x, 0, p.z);
}

void WanderingAnimal::crossFade(const char* state) {
    if (animator) animator->crossFade(state, fadeSeconds_);
}

void WanderingAnimal::SetRandomPosOnStart() {
    const vec3 here = transform().position();
    if (walkingAreaBox && !(walkingAreaBox->size->x == 0.0f && walkingAreaBox->size->z == 0.0f)) {
        const vec3 p = GetRandomPointInsideCollider(*walkingAreaBox);
        transform().setPosition(vec3(p.x, here.y, p.z));
    }
    transform().setRotation(engine::euler(0, static_cast<float>(world().random().range(0, 360)), 0));
    startSequence(MovementCoro());
}

void WanderingAnimal::onTriggerEnter(engine::Volume& other) {
    if (IsCrazy) return;
    engine::Body* body = other.attachedBody();
    const engine::SceneObject& entering = body ? body->object() : other.object();
    if (entering.tag == "Player" || entering.tag == "Helper") StartCrazy();
}

void WanderingAnimal::StartCrazy() {
    if (IsCrazy) return;
    IsCrazy = true;
    stopAllSequences();
    crossFade("Run");
    startSequence(CrazyJump());
    callLater(&WanderingAnimal::StopCrazy, crazyTime * world().random().range(0.5f, 1.5f));
}

engine::Sequence WanderingAnimal::LookAtCoro(engine::quat targetQuaternion) {
    return turnToward(*this, targetQuaternion, turningSpeed);
}

WanderingAnimal::StraightWalk WanderingAnimal::setOff(vec3 target, float pace) {
    const vec3 start = transform().position();
    const vec3 flat(target.x - start.x, 0, target.z - start.z);
    if (engine::distance(flat, vec3(0)) > 1e-4f)
        startSequence(LookAtCoro(engine::lookRotation(target - start)));
    const float speed = pace * world().random().range(0.5f, 1.5f);
    const float distance = engine::distance(target, start);
    // Standing on the spot already, or too slow to move: no steps, just stand on the target.
    const bool walking = distance > 1e-5f && speed > 0.0f;
    return StraightWalk(start, target, walking ? speed / distance * time().stepTime : 0.0f, walking);
}

bool WanderingAnimal::StraightWalk::advance(engine::Transform& body) {
    if (!walking_) {
        body.setPosition(to_);
        return false;
    }
    body.setPosition(engine::lerp(from_, to_, t_));
    // The step that carries past the target still counts, so the last stretch takes as long
    // as the others; the call after it stands the animal on the target.
    walking_ = !(t_ > 1.0f);
    t_ += step_;
    return true;
}

engine::Sequence WanderingAnimal::MovementCoro() {
    for (;;) {
        crossFade("Walk");
        StraightWalk walk = setOff(nextTarget(), walkingSpeed);
        while (walk.advance(transform())) co_await engine::waitPhysicsStep();
        crossFade(world().random().value() > 0.5f ? "Idle" : "Eat");
        co_await engine::waitSeconds(world().random().range(3.0f, 10.0f));
    }
}

} // namespace farmstead
