// A spin on the object's own axes. Wheels turn on game time and stop with it; interface
// spinners set isUnscaledDeltaTime and keep turning while the game is paused.
#include "presentation/Rotate.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace farmstead {

void Rotate::fields(engine::FieldVisitor& v) {
    v.field("speed", speed);
    v.field("eulerAngles", eulerAngles);
    v.field("isUnscaledDeltaTime", isUnscaledDeltaTime);
}

void Rotate::onFrame() {
    const float dt = isUnscaledDeltaTime ? time().realFrameTime : time().frameTime;
    engine::Transform& t = transform();
    t.setLocalRotation(t.localRotation() * engine::euler(eulerAngles * speed * dt));
}

} // namespace farmstead
