// What the world looks like this frame, as instance lists per primitive: the renderer turns
// each list into one instanced draw, so draw calls stay flat however many objects there are.
#pragma once

#include "platform/sdl/CameraView.h"
#include "platform/sdl/Catalogue.h"

#include "engine/MeshRenderer.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace platform {

using engine::Color;
using engine::vec3;
using engine::vec4;

class PlayTracker;

struct MeshInstance {
    glm::mat4 model{1.0f}; // unit mesh to world: the object's transform, then offset and size
    Color color{1, 1, 1, 1};
    // x: share of a ring that is filled (1 = whole), y: a capsule's cap share of its height,
    // z: 1 for a blob shadow (drawn unlit, fading out from the centre)
    vec4 params{1, 0.5f, 0, 0};
};

inline constexpr std::size_t kPrimitiveCount = 8;

struct WorldLabel {
    vec3 position;
    std::string text;
    Color color;
    float worldSize; // the em in world units
};

struct SceneDrawList {
    std::array<std::vector<MeshInstance>, kPrimitiveCount> solid;       // opaque, depth-tested
    std::array<std::vector<MeshInstance>, kPrimitiveCount> transparent; // see-through, after shadows
    // Flat pieces on the ground, lowest first, drawn over one another in that order.
    std::vector<MeshInstance> groundPlanes, groundRings;
    std::vector<MeshInstance> shadows;   // on the plane mesh
    std::vector<MeshInstance> particles; // on the cube mesh, see-through
    std::vector<WorldLabel> labels;
    std::size_t culled = 0;

    void clear();
    // Figures are posed and rings filled as the catalogue says.
    void gather(engine::World& world, const CameraView& view, PlayTracker& plays, const Catalogue& catalogue);
    std::size_t instanceCount() const;

    // A world label's em in world units for a font size (100 is one unit, then the object's scale).
    static constexpr float kWorldFontUnit = 0.01f;
    // Flat pieces within this height of the ground are drawn as ground cover.
    static constexpr float kGroundHeight = 0.1f;
};

} // namespace platform
