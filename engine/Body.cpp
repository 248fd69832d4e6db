// Forces change a body's velocity; the physics step integrates it.
#include "engine/Body.h"

#include "engine/FieldVisitor.h"
#include "engine/Time.h"

namespace engine {

void Body::fields(FieldVisitor& v) {
    v.field("velocity", velocity);
    v.field("mass", mass);
    v.field("drag", drag);
    v.field("useGravity", useGravity);
    v.field("isKinematic", isKinematic);
    v.field("sleepThreshold", sleepThreshold);
}

void Body::addForce(vec3 f, ForceMode mode) {
    if (isKinematic) return;
    const float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
    case ForceMode::Force:
        velocity += f / m * time().fixedDeltaTime;
        break;
    case ForceMode::Impulse:
        velocity += f / m;
        break;
    case ForceMode::VelocityChange:
        velocity += f;
        break;
    }
}

} // namespace engine
