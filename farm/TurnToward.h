// An animal's eased turn toward a new heading: it swings from where it faces to the target a
// little each frame and stops once past it. Sheep, chickens and crabs turn this way; the turning
// speed is read every frame, so a speed changed mid-turn takes effect at once.
#pragma once

#include "engine/Component.h"
#include "engine/Sequence.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace farmstead {

inline engine::Sequence turnToward(const engine::Component& self, engine::quat target,
                                   const float& turningSpeed) {
    engine::Transform& body = self.transform();
    const engine::quat start = body.rotation();
    for (float t = 0.0f;;) {
        t += self.time().frameTime * turningSpeed;
        body.setRotation(engine::nlerp(start, target, t));
        co_await engine::waitEndOfFrame();
        if (t > 1.0f) co_return;
    }
}

} // namespace farmstead
