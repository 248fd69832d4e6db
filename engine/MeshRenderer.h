// What an object looks like: one primitive mesh stretched to a size, with one material.
// The platform draws it; the game reads its local bounds (stack heights, for one).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Volume.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

// Prism: a triangular prism, its ridge along z over the middle of the top (a gable roof).
enum class Primitive { Cube, Sphere, Cylinder, Cone, Capsule, Plane, Ring, Prism };

class MeshRenderer : public Component {
public:
    Primitive mesh = Primitive::Cube;
    vec3 size{1, 1, 1};   // the mesh's extent in the object's local frame, before its scale
    vec3 offset{0, 0, 0}; // the mesh's centre in the object's local frame
    Color color{1, 1, 1, 1};
    vec2 textureOffset{0, 0};
    bool shadow = false; // a round shadow on the ground below it

    void fields(FieldVisitor& v) override;

    // The mesh's bounding box in the object's local frame, unscaled (a plane is flat).
    Aabb localBounds() const;
    // Per-renderer material parameters, such as an arc's fill ("_Arc2").
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name, float fallback = 0.0f) const;
    const std::vector<std::pair<std::string, float>>& parameters() const { return parameters_; }

private:
    std::vector<std::pair<std::string, float>> parameters_;
};

} // namespace engine
