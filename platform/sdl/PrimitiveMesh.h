// The unit meshes every MeshRenderer is drawn from: each primitive fills the box from -0.5 to
// 0.5 on every axis (flat ones lie in y = 0), so a renderer's size stretches it exactly.
#pragma once

#include "engine/MeshRenderer.h"

#include <vector>

namespace platform {

using engine::Primitive;
using engine::vec3;
using engine::vec4;

// The ring's hole, as a fraction of its outer radius.
inline constexpr float kRingInnerRadius = 0.78f;

struct PrimitiveMesh {
    // Triangle list. w is 0 except on a capsule, where it is -1 or +1 for the vertices of the
    // bottom and top halves: the shader keeps those caps round whatever the height (see below).
    std::vector<vec4> vertices;

    static PrimitiveMesh build(Primitive primitive);
    // Where a vertex lands for a capsule of this width and height (the shader does the same).
    static vec3 capsulePoint(vec4 vertex, vec3 size);
};

} // namespace platform
