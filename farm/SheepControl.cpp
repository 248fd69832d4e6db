// A sheep walks in a straight line to a random spot of its area, set once per physics step
// so its pace does not hang on the frame rate, turning towards the spot as it goes. A sheep
// whose area has no ground to it stays put rather than heading for the area's centre, and
// one pushed out of its area walks back in, since every spot it picks lies inside.
#include "farm/SheepControl.h"

#include "engine/Body.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace farmstead {

using engine::vec3;

void SheepControl::fields(engine::FieldVisitor& v) {
    v.field("animator", animator);
    v.field("walkingAreaBox", walkingAreaBox);
    v.field("walkingSpeed", walkingSpeed);
    v.field("turningSpeed", turningSpeed);
    v.field("crazyWalkingSpeed", crazyWalkingSpeed);
    v.field("crazyTime", crazyTime);
}

void SheepControl::onFirstFrame() {
    SetRandomPosOnStart();
}

vec3 SheepControl::GetRandomPointInsideCollider(const engine::BoxVolume& box) {
    engine::Random& rnd = world().random();
    const vec3 e = box.size.get() * 0.5f;
    const float x = rnd.range(-e.x, e.x);
    const float y = rnd.range(-e.y, e.y);
    const float z = rnd.range(-e.z, e.z);
    // The box's centre offset is left out: the area is laid around its object's origin.
    return box.transform().toWorld(vec3(x, y, z));
}

vec3 SheepControl::nextTarget() {
    const vec3 here = transform().position();
    if (!walkingAreaBox) return vec3(here.x, 0, here.z);
    const engine::BoxVolume& box = *walkingAreaBox;
    if (box.size->x == 0.0f && box.size->z == 0.0f) return vec3(here.x, 0, here.z);
    const vec3 p = GetRandomPointInsideCollider(box);
    return vec3(p.x, 0, p.z);
}

void SheepControl::crossFade(const char* state) {
    if (animator) animator->crossFade(state, 0.5f);
}

void SheepControl::SetRandomPosOnStart() {
    const vec3 here = transform().position();
    if (walkingAreaBox && !(walkingAreaBox->size->x == 0.0f && walkingAreaBox->size->z == 0.0f)) {
        const vec3 p = GetRandomPointInsideCollider(*walkingAreaBox);
        transform().setPosition(vec3(p.x, here.y, p.z));
    }
    transform().setRotation(engine::euler(0, static_cast<float>(world().random().range(0, 360)), 0));
    startSequence(SheepMovementCoro());
}

void SheepControl::onTriggerEnter(engine::Volume& other) {
    if (IsCrazy) return;
    engine::Body* body = other.attachedBody();
    const engine::SceneObject& entering = body ? body->object() : other.object();
    if (entering.tag == "Player" || entering.tag == "Helper") StartCrazy();
}

void SheepControl::StartCrazy() {
    if (IsCrazy) return;
    IsCrazy = true;
    stopAllSequences();
    crossFade("Run");
    startSequence(CrazyJump());
    callLater(&SheepControl::StopCrazy, crazyTime * world().random().range(0.5f, 1.5f));
}

engine::Sequence SheepControl::LookAtCoro(engine::quat targetQuaternion) {
    const engine::quat start = transform().rotation();
    for (float t = 0.0f;;) {
        t += time().frameTime * turningSpeed;
        transform().setRotation(engine::nlerp(start, targetQuaternion, t));
        co_await engine::waitEndOfFrame();
        if (t > 1.0f) co_return;
    }
}

engine::Sequence SheepControl::SheepMovementCoro() {
    for (;;) {
        crossFade("Walk");
        const vec3 target = nextTarget();
        const vec3 start = transform().position();
        const vec3 flat(target.x - start.x, 0, target.z - start.z);
        if (engine::distance(flat, vec3(0)) > 1e-4f)
            startSequence(LookAtCoro(engine::lookRotation(target - start)));
        const float speed = walkingSpeed * world().random().range(0.5f, 1.5f);
        const float distance = engine::distance(target, start);
        if (distance > 1e-5f && speed > 0.0f) {
            const float step = speed / distance * time().stepTime;
            for (float t = step;; t += step) {
                transform().setPosition(engine::lerp(start, target, t));
                co_await engine::waitPhysicsStep();
                if (t > 1.0f) break;
            }
        }
        transform().setPosition(target);
        crossFade(world().random().value() > 0.5f ? "Idle" : "Eat");
        co_await engine::waitSeconds(world().random().range(3.0f, 10.0f));
    }
}

engine::Sequence SheepControl::CrazyJump() {
    crossFade("Run");
    const vec3 target = nextTarget();
    const vec3 start = transform().position();
    const vec3 flat(target.x - start.x, 0, target.z - start.z);
    if (engine::distance(flat, vec3(0)) > 1e-4f)
        startSequence(LookAtCoro(engine::lookRotation(target - start)));
    const float speed = crazyWalkingSpeed * world().random().range(0.5f, 1.5f);
    const float distance = engine::distance(target, start);
    if (distance > 1e-5f && speed > 0.0f) {
        const float step = speed / distance * time().stepTime;
        for (float t = step;; t += step) {
            transform().setPosition(engine::lerp(start, target, t));
            co_await engine::waitPhysicsStep();
            if (t > 1.0f) break;
        }
    }
    transform().setPosition(target);
    startSequence(SheepMovementCoro());
}

} // namespace farmstead
