// Draws a SceneDrawList: the soft ground, solid meshes, ground cover, blob shadows, see-through
// meshes and particles, each list in one instanced draw per primitive.
#pragma once

#include "platform/sdl/CameraView.h"
#include "platform/sdl/GlProgram.h"
#include "platform/sdl/SceneDrawList.h"

#include <array>
#include <filesystem>
#include <string>

namespace platform {

using engine::Color;
using engine::Primitive;

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs a current GL context. False with `error` set when a shader cannot be used. Only the
    // ground's shader is compiled here; the meshes' follows in prepareMeshes().
    bool init(const std::filesystem::path& shaderFolder, std::string& error);
    // Compiles the meshes' shader and builds their buffers, once; a loading screen without
    // meshes is drawn without them. False with `error` set when the shader cannot be used.
    bool prepareMeshes(std::string& error);
    bool meshesReady() const { return meshesReady_; }
    // Returns the number of draw calls made. Meshes are left out until prepareMeshes() succeeded.
    int draw(const SceneDrawList& list, const CameraView& view, Color background);

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0;
        int vertexCount = 0;
    };
    int drawInstances(Primitive primitive, const std::vector<MeshInstance>& instances, std::size_t& offset);

    GlProgram meshProgram_, backgroundProgram_;
    std::array<Mesh, kPrimitiveCount> meshes_{};
    unsigned instanceBuffer_ = 0;
    unsigned emptyVao_ = 0;
    std::vector<MeshInstance> upload_;
    std::filesystem::path shaderFolder_;
    bool meshesReady_ = false;
    int worldToClip_ = -1, toLight_ = -1, toCamera_ = -1, screen_ = -1, backgroundColor_ = -1;
};

} // namespace platform
