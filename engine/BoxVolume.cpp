// A box turns with its object and stretches with the object's world scale, axis by axis.
#include "engine/BoxVolume.h"

#include "engine/FieldVisitor.h"

namespace engine {

void BoxVolume::fields(FieldVisitor& v) {
    visitCommon(v);
    visitShape(v, "size", size);
}

Volume::WorldShape BoxVolume::worldShape() const {
    const Pose p = worldPose();
    return WorldShape::box(p.center, p.rotation, glm::abs(size.get() * p.scale) * 0.5f);
}

Aabb BoxVolume::worldBounds() const {
    return worldShape().bounds();
}

} // namespace engine
