// A box volume: centre and size in the object's local frame, turned and scaled with it.
#pragma once

#include "engine/Volume.h"

namespace engine {

class BoxVolume : public Volume {
public:
    vec3 size{1, 1, 1};

    BoxVolume() : Volume(Shape::Box) {}
    void fields(FieldVisitor& v) override;
    Aabb worldBounds() const override;
    WorldShape worldShape() const override;
};

} // namespace engine
