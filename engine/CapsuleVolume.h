// A capsule volume: a segment with a radius. Upright capsules run along the object's local
// y axis, the others along its local z axis; height is end to end, caps included.
#pragma once

#include "engine/Volume.h"

namespace engine {

class CapsuleVolume : public Volume {
public:
    ShapeField<float> radius{this, 0.5f};
    ShapeField<float> height{this, 2.0f};
    ShapeField<bool> upright{this, true};

    CapsuleVolume() : Volume(Shape::Capsule) {}
    CapsuleVolume(const CapsuleVolume& other)
        : Volume(other), radius(this, other.radius), height(this, other.height),
          upright(this, other.upright) {}
    void fields(FieldVisitor& v) override;
    Aabb worldBounds() const override;
    WorldShape worldShape() const override;
};

} // namespace engine
