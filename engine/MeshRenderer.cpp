// Mesh data and its local bounds.
#include "engine/MeshRenderer.h"

#include "engine/FieldVisitor.h"

namespace engine {

// Exposes the mesh's settings to a field visitor, computes its local box and keeps named material
// floats.
void MeshRenderer::fields(FieldVisitor& v) {
    v.field("mesh", mesh, {"Cube", "Sphere", "Cylinder", "Cone", "Capsule", "Plane", "Ring", "Prism"});
    v.field("size", size);
    v.field("offset", offset);
    v.field("color", color);
    v.field("textureOffset", textureOffset);
    v.field("shadow", shadow);
}

Aabb MeshRenderer::localBounds() const {
    vec3 half = size * 0.5f;
    // These two have no thickness, so size.y is ignored: a Plane sized (2, 5, 2) reaches 1 each
    // way in x and z, and 0 in y.
    if (mesh == Primitive::Plane || mesh == Primitive::Ring) half.y = 0.0f;
    return Aabb{offset - half, offset + half};
}

void MeshRenderer::setFloat(const std::string& name, float value) {
    for (auto& p : parameters_)
        if (p.first == name) {
            p.second = value;
            return;
        }
    // Reached only when the name is new, so a name stays in the list once, in the order first set.
    parameters_.emplace_back(name, value);
}

float MeshRenderer::getFloat(const std::string& name, float fallback) const {
    for (const auto& p : parameters_)
        if (p.first == name) return p.second;
    return fallback;
}

} // namespace engine
