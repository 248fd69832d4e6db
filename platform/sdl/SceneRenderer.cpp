// All instances of a frame go up in one buffer; each draw points the instance attributes at
// its own slice (OpenGL ES 3.0 has no base-instance draws).
#include "platform/sdl/SceneRenderer.h"

#include "platform/sdl/PrimitiveMesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>

namespace platform {

using namespace engine;

namespace {

// Draws a SceneDrawList with two shader programs, one for the background and one for the meshes.
// init() comes first and sets up only the background; prepareMeshes() builds the vertex data once,
// and until it succeeds draw() shows the background alone. draw() packs the lists into the upload
// in a fixed order, then calls drawInstances() list by list in that same order. A running offset
// ties the two together, so a list moved in one must be moved in the other. Labels in the list are
// not drawn here.
constexpr GLuint kInstanceFirstAttribute = 1;
constexpr GLuint kInstanceAttributes = 6; // four matrix columns, colour, parameters

// From above and a little behind the left shoulder of the camera.
const vec3 kToLight = glm::normalize(vec3(-0.45f, 1.0f, -0.55f));

static_assert(sizeof(MeshInstance) == 6 * sizeof(vec4), "the instance attributes read six vec4s");

} // namespace

// Deletes only names that were made; the GL context must still be current.
SceneRenderer::~SceneRenderer() {
    for (Mesh& m : meshes_) {
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::init(const std::filesystem::path& shaderFolder, std::string& error) {
    shaderFolder_ = shaderFolder;
    if (!backgroundProgram_.load(shaderFolder, "background", error)) return false;
    backgroundColor_ = backgroundProgram_.uniform("u_color");
    // A core profile draws nothing without a bound vertex array, even when no attribute is read.
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

bool SceneRenderer::prepareMeshes(std::string& error) {
    if (meshesReady_) return true;
    // Loaded before any buffer is made, so a failure here creates no mesh objects and a later call
    // tries again.
    if (!meshProgram_.load(shaderFolder_, "mesh", error)) return false;
    worldToClip_ = meshProgram_.uniform("u_worldToClip");
    toLight_ = meshProgram_.uniform("u_toLight");
    toCamera_ = meshProgram_.uniform("u_toCamera");
    screen_ = meshProgram_.uniform("u_screen");

    glGenBuffers(1, &instanceBuffer_);
    for (std::size_t i = 0; i < kPrimitiveCount; ++i) {
        // Relies on the Primitive values running from 0 to 7, as the meshes are indexed by them.
        const PrimitiveMesh data = PrimitiveMesh::build(static_cast<Primitive>(i));
        Mesh& m = meshes_[i];
        m.vertexCount = static_cast<int>(data.vertices.size());
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(vec4)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Stores the bound buffer in the vertex array, so `vbo` needs no binding at draw time.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(vec4), nullptr);
        for (GLuint a = 0; a < kInstanceAttributes; ++a) {
            glEnableVertexAttribArray(kInstanceFirstAttribute + a);
            // Advances once per instance, not per vertex. Only the pointers are left to set for
            // each draw.
            glVertexAttribDivisor(kInstanceFirstAttribute + a, 1);
        }
    }
    glBindVertexArray(0);
    meshesReady_ = true;
    return true;
}

int SceneRenderer::drawInstances(Primitive primitive, const std::vector<MeshInstance>& instances,
                                 std::size_t& offset) {
    // Costs no call and leaves the offset alone, as an empty list added nothing to the upload.
    if (instances.empty()) return 0;
    const Mesh& m = meshes_[static_cast<std::size_t>(primitive)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // `offset` counts instances, not bytes. After 10 instances of 96 bytes the base is 960, with
    // the colour at 1024 and the parameters at 1040.
    const auto base = static_cast<std::uintptr_t>(offset * sizeof(MeshInstance));
    for (GLuint a = 0; a < kInstanceAttributes; ++a)
        glVertexAttribPointer(kInstanceFirstAttribute + a, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<const void*>(base + a * sizeof(vec4)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, m.vertexCount, static_cast<GLsizei>(instances.size()));
    offset += instances.size();
    return 1;
}

int SceneRenderer::draw(const SceneDrawList& list, const CameraView& view, Color background) {
    int calls = 0;
    // The ground: the camera's background colour, shaded softly.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    backgroundProgram_.use();
    glUniform3f(backgroundColor_, background.x, background.y, background.z);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++calls;

    // Every instance of the frame in one upload, in the order they are drawn.
    upload_.clear();
    for (const auto& v : list.solid) upload_.insert(upload_.end(), v.begin(), v.end());
    upload_.insert(upload_.end(), list.groundPlanes.begin(), list.groundPlanes.end());
    upload_.insert(upload_.end(), list.groundRings.begin(), list.groundRings.end());
    upload_.insert(upload_.end(), list.shadows.begin(), list.shadows.end());
    for (const auto& v : list.transparent) upload_.insert(upload_.end(), v.begin(), v.end());
    upload_.insert(upload_.end(), list.particles.begin(), list.particles.end());
    if (upload_.empty() || !meshesReady_) return calls;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(MeshInstance)),
                 upload_.data(), GL_STREAM_DRAW);

    meshProgram_.use();
    glUniformMatrix4fv(worldToClip_, 1, GL_FALSE, &view.worldToClip[0][0]);
    glUniform3f(toLight_, kToLight.x, kToLight.y, kToLight.z);
    const vec3 toCamera = -view.forward;
    glUniform3f(toCamera_, toCamera.x, toCamera.y, toCamera.z);
    glUniform2f(screen_, view.screen.x, view.screen.y);
    // Both sides of a triangle are drawn, so no mesh depends on its winding to be seen.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < kPrimitiveCount; ++i)
        calls += drawInstances(static_cast<Primitive>(i), list.solid[i], offset);

    // Ground cover lies over the ground and under everything standing on it: painted in
    // height order without writing depth, pulled a hair towards the camera.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    // Blending costs a software renderer dearly over a whole screen of ground: only when needed.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto* cover : {&list.groundPlanes, &list.groundRings}) {
        // The list is a single draw, so one see-through piece turns blending on for all of it.
        const bool seeThrough = std::any_of(cover->begin(), cover->end(),
                                            [](const MeshInstance& m) { return m.color.w < 0.999f; });
        if (seeThrough)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        calls +=
            drawInstances(cover == &list.groundPlanes ? Primitive::Plane : Primitive::Ring, *cover, offset);
    }
    // Stays on for the rest of the instances. The factors set above expect colours already
    // multiplied by their alpha.
    glEnable(GL_BLEND);
    glPolygonOffset(-2.0f, -8.0f);
    calls += drawInstances(Primitive::Plane, list.shadows, offset);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_LESS);
    // Depth is tested but still not written: solid things hide these, but they do not hide one
    // another.
    for (std::size_t i = 0; i < kPrimitiveCount; ++i)
        calls += drawInstances(static_cast<Primitive>(i), list.transparent[i], offset);
    calls += drawInstances(Primitive::Cube, list.particles, offset);

    // Undoes the state set above, so the next drawing starts without depth test or blending.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    return calls;
}

} // namespace platform
