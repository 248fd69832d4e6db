// A capsule's length follows the world scale along its axis, its radius the larger of the
// other two; a capsule shorter than its two caps is a sphere.
#include "engine/CapsuleVolume.h"

#include "engine/FieldVisitor.h"

#include <algorithm>

namespace engine {

void CapsuleVolume::fields(FieldVisitor& v) {
    visitCommon(v);
    visitShape(v, "radius", radius);
    visitShape(v, "height", height);
    visitShape(v, "upright", upright);
}

Volume::WorldShape CapsuleVolume::worldShape() const {
    const Pose p = worldPose();
    const vec3 s = p.scale;
    const vec3 axis = p.rotation * (upright ? vec3(0, 1, 0) : vec3(0, 0, 1));
    const float along = upright ? s.y : s.z;
    const float across = upright ? std::max(s.x, s.z) : std::max(s.x, s.y);
    WorldShape w;
    w.shape = Shape::Capsule;
    w.center = p.center;
    w.radius = std::max(0.0f, radius.get()) * across;
    const float half = std::max(0.0f, std::max(0.0f, height.get()) * along * 0.5f - w.radius);
    w.a = w.center - axis * half;
    w.b = w.center + axis * half;
    return w;
}

Aabb CapsuleVolume::worldBounds() const {
    return worldShape().bounds();
}

} // namespace engine
