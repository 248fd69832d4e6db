// A sphere stays round however its object is scaled: the largest axis of the world scale
// sets the radius.
#include "engine/SphereVolume.h"

#include "engine/FieldVisitor.h"

#include <algorithm>

namespace engine {

void SphereVolume::fields(FieldVisitor& v) {
    visitCommon(v);
    visitShape(v, "radius", radius);
}

Volume::WorldShape SphereVolume::worldShape() const {
    const Pose p = worldPose();
    const vec3 s = p.scale;
    WorldShape w;
    w.shape = Shape::Sphere;
    w.center = w.a = w.b = p.center;
    // A negative radius in content is read as no radius at all rather than an inside-out sphere.
    w.radius = std::max(0.0f, radius.get()) * std::max({s.x, s.y, s.z});
    return w;
}

Aabb SphereVolume::worldBounds() const {
    return worldShape().bounds();
}

} // namespace engine
