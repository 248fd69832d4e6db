// A sphere volume: centre in the object's local frame; the radius grows with the largest
// axis of the object's world scale.
#pragma once

#include "engine/Volume.h"

namespace engine {

class SphereVolume : public Volume {
public:
    ShapeField<float> radius{this, 0.5f};

    SphereVolume() : Volume(Shape::Sphere) {}
    SphereVolume(const SphereVolume& other) : Volume(other), radius(this, other.radius) {}
    void fields(FieldVisitor& v) override;
    Aabb worldBounds() const override;
    WorldShape worldShape() const override;
};

} // namespace engine
