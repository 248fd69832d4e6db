// Both helpers turn to what they walk to or work at the same way: from their heading to facing
// it over a given time, upright. Standing on the object there is no way to face, so the heading
// stays as it was.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Sequence.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace farmstead {

inline engine::Sequence turnToFace(engine::Component& self, engine::Ref<engine::Transform> lookAtObject,
                                   float duration) {
    if (!lookAtObject) co_return;
    engine::Transform& body = self.transform();
    const engine::vec3 toward = lookAtObject->position() - body.position();
    if (engine::magnitude(toward) < 1e-5f) co_return;
    const engine::quat start = body.rotation();
    const engine::quat goal = engine::lookRotation(toward, engine::vec3(0, 1, 0));
    for (float t = 0.0f; t < duration; t += self.time().frameTime) {
        body.setRotation(engine::slerp(start, goal, t / duration));
        co_await engine::waitFrame();
    }
    body.setRotation(goal);
}

} // namespace farmstead
