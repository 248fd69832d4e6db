// A box volume: centre and size in the object's local frame, turned and scaled with it.
#pragma once

#include "engine/Volume.h"

namespace engine {

class BoxVolume : public Volume {
public:
    ShapeField<vec3> size{this, vec3(1, 1, 1)};

    BoxVolume() : Volume(Shape::Box) {}
    BoxVolume(const BoxVolume& other) : Volume(other), size(this, other.size) {}
    void fields(FieldVisitor& v) override;
    Aabb worldBounds() const override;
    WorldShape worldShape() const override;
};

} // namespace engine
