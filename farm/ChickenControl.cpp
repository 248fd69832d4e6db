// A chicken walks and stops as a sheep does, with quicker fades. Its scare is a single hop
// in any direction up to five units away, which may land it outside its area; its next walk
// heads for a spot inside again.
#include "farm/ChickenControl.h"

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
