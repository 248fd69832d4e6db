// A chicken walks and stops as a sheep does, with quicker fades. Its scare is a single hop
// in any direction up to five units away, which may land it outside its area; its next walk
// heads for a spot inside again.
#include "farm/ChickenControl.h"

#include "engine/Body.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace farmstead {

using engine::vec3;

void ChickenControl::fields(engine::FieldVisitor& v) {
    v.field("walkingAreaBox", walkingAreaBox);
    v.field("walkingSpeed", walkingSpeed);
    v.field("turningSpeed", turningSpeed);
    v.field("crazyTime", crazyTime);
}

void ChickenControl::onCreate() {
    if (auto* found = object().getComponent<engine::AnimationController>()) animator = found;
}

void ChickenControl::onFirstFrame() {
    SetRandomPosOnStart();
}

vec3 ChickenControl::GetRandomPointInsideCollider(const engine::BoxVolume& box) {
    engine::Random& rnd = world().random();
    const vec3 e = box.size.get() * 0.5f;
    const float x = rnd.range(-e.x, e.x);
    const float y = rnd.range(-e.y, e.y);
    const float z = rnd.range(-e.z, e.z);
    // The box's centre offset is left out: the area is laid around its object's origin.
    return box.transform().toWorld(vec3(x, y, z));
}

vec3 ChickenControl::nextTarget() {
    const vec3 here = transform().position();
    if (!walkingAreaBox) return vec3(here.x, 0, here.z);
    const engine::BoxVolume& box = *walkingAreaBox;
    if (box.size->x == 0.0f && box.size->z == 0.0f) return vec3(here.x, 0, here.z);
    const vec3 p = GetRandomPointInsideCollider(box);
    return vec3(p.x, 0, p.z);
}

void ChickenControl::crossFade(const char* state) {
    if (animator) animator->crossFade(state, 0.1f);
}

void ChickenControl::SetRandomPosOnStart() {
    const vec3 here = transform().position();
    if (walkingAreaBox && !(walkingAreaBox->size->x == 0.0f && walkingAreaBox->size->z == 0.0f)) {
        const vec3 p = GetRandomPointInsideCollider(*walkingAreaBox);
        transform().setPosition(vec3(p.x, here.y, p.z));
    }
    transform().setRotation(engine::euler(0, static_cast<float>(world().random().range(0, 360)), 0));
    startSequence(ChickenMovementCoro());
}

void ChickenControl::onTriggerEnter(engine::Volume& other) {
    if (IsCrazy) return;
    engine::Body* body = other.attachedBody();
    const engine::SceneObject& entering = body ? body->object() : other.object();
    if (entering.tag == "Player" || entering.tag == "Helper") StartCrazy();
}

void ChickenControl::StartCrazy() {
    if (IsCrazy) return;
    IsCrazy = true;
    stopAllSequences();
    crossFade("Run");
    startSequence(CrazyJump());
    callLater(&ChickenControl::StopCrazy, crazyTime * world().random().range(0.5f, 1.5f));
}

engine::Sequence ChickenControl::LookAtCoro(engine::quat targetQuaternion) {
    const engine::quat start = transform().rotation();
    for (float t = 0.0f;;) {
        t += time().frameTime * turningSpeed;
        transform().setRotation(engine::nlerp(start, targetQuaternion, t));
        co_await engine::waitEndOfFrame();
        if (t > 1.0f) co_return;
    }
}

engine::Sequence ChickenControl::ChickenMovementCoro() {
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

engine::Sequence ChickenControl::CrazyJump() {
    crossFade("Run");
    const vec3 start = transform().position();
    const vec3 ball = world().random().pointInUnitSphere();
    const vec3 target = start + 5.0f * vec3(ball.x, 0, ball.z);
    const vec3 land(target.x, 0, target.z);
    const vec3 apex = (start + land) * 0.5f + vec3(0, world().random().range(1.0f, 2.0f), 0);
    for (float elapsed = 0.0f; elapsed < 0.5f; elapsed += time().frameTime) {
        transform().setPosition(engine::lerp(start, apex, elapsed / 0.5f));
        co_await engine::waitFrame();
    }
    transform().setPosition(apex);
    for (float elapsed = 0.0f; elapsed < 0.5f; elapsed += time().frameTime) {
        transform().setPosition(engine::lerp(apex, land, elapsed / 0.5f));
        co_await engine::waitFrame();
    }
    transform().setPosition(land);
    startSequence(ChickenMovementCoro());
}

} // namespace farmstead
