// The bob runs after the frame's updates, so it sits on top of wherever the truck drove to;
// the body is a child of the truck and only its own local height and tilt change.
#include "selling/CarShaker.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/World.h"

#include <glm/gtc/quaternion.hpp>

namespace farmstead {

using engine::vec3;

void CarShaker::fields(engine::FieldVisitor& v) {
    v.field("Shaking", Shaking);
    v.field("speed", speed);
    v.field("UpY", UpY);
    v.field("DownY", DownY);
}

void CarShaker::onFirstFrame() {
    targetPos = vec3(0, DownY, 0);
}

void CarShaker::onAfterFrame() {
    if (!Shaking) return;
    const float dt = time().frameTime;
    engine::Transform& body = transform();
    body.setLocalPosition(engine::moveTowards(body.localPosition(), targetPos, speed * dt));
    const float y = body.localPosition().y;
    if (isUping && y >= UpY) {
        isUping = false;
        targetPos = vec3(0, DownY, 0);
    } else if (!isUping && y <= DownY) {
        isUping = true;
        targetPos = vec3(0, UpY, 0);
    }
    if (isBreaking) {
        body.setLocalRotation(engine::rotateTowards(body.localRotation(), targetQ, speed * 100.0f * dt));
        if (glm::dot(body.localRotation(), targetQ) > 0.999999f) {
            engine::Random& r = world().random();
            const float yaw = r.range(-1.0f, 1.0f);
            const float roll = r.range(-2.0f, 2.0f);
            targetQ = engine::euler(0.0f, yaw, roll);
        }
    }
}

void CarShaker::Breaking() {
    isBreaking = true;
    engine::Random& r = world().random();
    const float yaw = r.range(-0.3f, 0.0f);
    const float roll = r.range(-6.0f, 0.0f);
    targetQ = engine::euler(0.0f, yaw, roll);
}

void CarShaker::NotBreaking() {
    isBreaking = false;
    transform().setLocalEulerAngles(vec3(0, 0, 0));
}

} // namespace farmstead
