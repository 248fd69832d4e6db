// Volumes join the physics world while they are active and leave it when they stop; the
// world-space shapes the overlap tests and bounds are built from live here too.
#include "engine/Volume.h"

#include "engine/Body.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

Aabb Volume::WorldShape::bounds() const {
    if (shape == Shape::Box) {
        vec3 extent{0, 0, 0};
        for (int i = 0; i < 3; ++i) extent += glm::abs(axes[i]) * halfExtents[i];
        return {center - extent, center + extent};
    }
    return {glm::min(a, b) - vec3(radius), glm::max(a, b) + vec3(radius)};
}

void Volume::WorldShape::translate(vec3 d) {
    center += d;
    a += d;
    b += d;
}

Volume::WorldShape Volume::WorldShape::box(vec3 center, quat rotation, vec3 halfExtents) {
    WorldShape s;
    s.shape = Shape::Box;
    s.center = center;
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    for (int i = 0; i < 3; ++i) s.axes[i] = m[i];
    s.halfExtents = glm::abs(halfExtents);
    s.a = s.b = center;
    return s;
}

Body* Volume::attachedBody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Body* b = t->object().getComponent<Body>()) return b;
    return nullptr;
}

// A copy made by instantiate is a new volume: it takes its own place in the query order.
void Volume::onCreate() {
    order_ = world().physics().nextOrder();
}

Volume::~Volume() {
    if (physics_) physics_->forget(*this);
}

void Volume::shapeChanged() const {
    if (physics_) physics_->shapeChanged(*this);
}

void Volume::onActivate() {
    world().physics().add(*this);
}

void Volume::onDeactivate() {
    world().physics().remove(*this);
}

// The scale of each axis comes from the world matrix rather than the product of local scales,
// so a child turned under a stretched parent is stretched along the right axis.
Volume::Pose Volume::worldPose() const {
    const Transform& t = transform();
    const glm::mat4 m = t.localToWorldMatrix();
    return {vec3(m * vec4(center.get(), 1.0f)), t.rotation(),
            vec3(glm::length(vec3(m[0])), glm::length(vec3(m[1])), glm::length(vec3(m[2])))};
}

template <class T>
void Volume::visitShape(FieldVisitor& v, const char* name, ShapeField<T>& field) {
    T value = field;
    v.field(name, value);
    field = value;
}

void Volume::visitCommon(FieldVisitor& v) {
    visitShape(v, "isTrigger", isTrigger);
    visitShape(v, "center", center);
}

} // namespace engine

namespace engine {
template void Volume::visitShape(FieldVisitor&, const char*, ShapeField<float>&);
template void Volume::visitShape(FieldVisitor&, const char*, ShapeField<vec3>&);
template void Volume::visitShape(FieldVisitor&, const char*, ShapeField<bool>&);
} // namespace engine
