// A sphere volume: centre in the object's local frame; the radius grows with the largest
// axis of the object's world scale.
#pragma once

#include "engine/Volume.h"

namespace engine {

class SphereVolume : public Volume {
public:
    float radius = 0.5f;

    SphereVolume() : Volume(Shape::Sphere) {}
    void fields(FieldVisitor& v) override;
    Aabb worldBounds() const override;
    WorldShape worldShape() const override;
};

} // namespace engine
