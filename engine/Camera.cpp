// Camera projections between the world, the view and the screen.
#include "engine/Camera.h"

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "engine/World.h"

#include <cmath>

namespace engine {

void Camera::fields(FieldVisitor& v) {
    v.field("orthographic", orthographic);
    v.field("orthographicSize", orthographicSize);
    v.field("fieldOfView", fieldOfView);
    v.field("nearClip", nearClip);
    v.field("farClip", farClip);
    v.field("background", background);
}

float Camera::aspect() const {
    const Screen& s = world().screen();
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

float Camera::heightStretch(float aspect) {
    const float portrait = kCanvasSize.x / kCanvasSize.y;
    // On a screen narrower than the canvas, the view grows taller so that its width stays what a
    // canvas-shaped screen shows. With a canvas ratio of 0.5 and an aspect of 0.4 the stretch is
    // 1.25, and 1.25 * 0.4 gives back 0.5. Wider screens, and aspects near zero, get no stretch.
    return aspect > kEpsilon && aspect < portrait ? portrait / aspect : 1.0f;
}

float Camera::viewHalfHeight() const {
    return orthographicSize * heightStretch(aspect());
}

float Camera::tanHalfFieldOfView() const {
    // The stretch multiplies the tangent, not the angle, because visible height at a given depth
    // grows with the tangent.
    return std::tan(glm::radians(fieldOfView) * 0.5f) * heightStretch(aspect());
}

vec3 Camera::worldToView(vec3 p) const {
    // Only rotation and position are undone, not scale, so local.z is the depth along the camera's
    // axis in world units.
    const vec3 local = glm::inverse(transform().rotation()) * (p - transform().position());
    if (orthographic) {
        const float h = 2.0f * viewHalfHeight();
        // The view runs from 0 to 1 with its centre at 0.5: with a half height of 5, a local y of
        // 5 gives 5 / 10 + 0.5 = 1.
        return {local.x / (h * aspect()) + 0.5f, local.y / h + 0.5f, local.z};
    }
    const float t = tanHalfFieldOfView();
    // A point in the camera's own plane has no projection and would divide by zero, so it reports
    // the view's centre.
    if (std::abs(local.z) < kEpsilon) return {0.5f, 0.5f, local.z};
    return {local.x / (local.z * t * aspect()) * 0.5f + 0.5f, local.y / (local.z * t) * 0.5f + 0.5f, local.z};
}

vec3 Camera::viewToWorld(vec3 v) const {
    vec3 local;
    if (orthographic) {
        const float h = 2.0f * viewHalfHeight();
        local = {(v.x - 0.5f) * h * aspect(), (v.y - 0.5f) * h, v.z};
    } else {
        const float t = tanHalfFieldOfView();
        // Undoes worldToView for the same depth. In perspective the offsets scale with v.z, so a
        // depth of 0 gives the camera's position whatever x and y are.
        local = {(v.x - 0.5f) * 2.0f * v.z * t * aspect(), (v.y - 0.5f) * 2.0f * v.z * t, v.z};
    }
    return transform().position() + transform().rotation() * local;
}

vec3 Camera::screenToWorld(vec3 screen) const {
    const Screen& s = world().screen();
    // Pixels become view fractions, while z passes through as the depth at which to place the
    // point.
    return viewToWorld(
        {screen.x / static_cast<float>(s.width), screen.y / static_cast<float>(s.height), screen.z});
}

Camera* Camera::main(World& world) {
    for (SceneObject* o : world.findAllByTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->isActivated()) return c;
    return nullptr;
}

} // namespace engine
