// Forces change a body's velocity; the physics step integrates it.
#include "engine/Body.h"

#include "engine/FieldVisitor.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

void Body::fields(FieldVisitor& v) {
    v.field("velocity", velocity);
    v.field("mass", mass);
    v.field("drag", drag);
    v.field("useGravity", useGravity);
    v.field("isKinematic", isKinematic);
    v.field("sleepThreshold", sleepThreshold);
}

void Body::addForce(vec3 f, ForceKind mode) {
    if (isKinematic) return;
    const float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
    case ForceKind::Continuous:
        velocity += f / m * time().stepTime;
        break;
    case ForceKind::Impulse:
        velocity += f / m;
        break;
    case ForceKind::VelocityDelta:
        velocity += f;
        break;
    }
}

// A new body may claim volumes that were standing still until now, even while it is disabled.
void Body::onCreate() {
    world().physics().bodyCreated(*this);
}

void Body::onActivate() {
    world().physics().add(*this);
}

void Body::onDeactivate() {
    world().physics().remove(*this);
}

} // namespace engine
