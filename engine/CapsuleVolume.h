// A capsule volume: a segment with a radius. Upright capsules run along the object's local
// y axis, the others along its local z axis; height is end to end, caps included.
#pragma once

#include "engine/Volume.h"

namespace engine {

class CapsuleVolume : public Volume {
public:
    float radius = 0.5f;
    float height = 2.0f;
    bool upright = true;

    CapsuleVolume() : Volume(Shape::Capsule) {}
    void fields(FieldVisitor& v) override;
    Aabb worldBounds() const override;
    WorldShape worldShape() const override;
};

} // namespace engine
