// A spin on the object's own axes. Wheels turn on game time and stop with it; interface
// spinners set isUnscaledDeltaTime and keep turning while the game is paused.
#include "presentation/Rotate.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"

#include <cstring>

namespace farmstead {

void Rotate::fields(engine::FieldVisitor& v) {
    v.field("speed", speed);
    v.field("eulerAngles", eulerAngles);
    v.field("isUnscaledDeltaTime", isUnscaledDeltaTime);
}

void Rotate::onFrame() {
    const float dt = isUnscaledDeltaTime ? time().realFrameTime : time().frameTime;
    const engine::vec3 step = eulerAngles * speed * dt;
    // Compared by bits: a step of -0 and one of +0 turn by rotations that differ in sign.
    if (!haveTurn_ || std::memcmp(&step, &lastStep_, sizeof step) != 0) {
        lastStep_ = step;
        lastTurn_ = engine::euler(step);
        haveTurn_ = true;
    }
    engine::Transform& t = transform();
    t.setLocalRotation(t.localRotation() * lastTurn_);
}

} // namespace farmstead
