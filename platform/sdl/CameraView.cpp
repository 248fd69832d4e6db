// Projection built by hand rather than with glm's helpers, which assume a camera looking
// down -z: ours looks down +z, as the engine's viewport maths does.
#include "platform/sdl/CameraView.h"

#include "engine/SceneObject.h"

#include <cmath>

namespace platform {

using namespace engine;

// Turns a camera and a window size into a snapshot that answers where a point lands, how large
// things appear there and whether a sphere may be visible. `of` fills the matrix and the view
// sizes together, and the three queries read just those. A camera moved or a window resized later
// shows up only in a newly built view.
CameraView CameraView::of(const Camera& camera, int width, int height) {
    CameraView v;
    // At least one pixel each way keeps the aspect finite and above zero.
    v.screen = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
    v.aspect = v.screen.x / v.screen.y;
    const Transform& t = camera.transform();
    v.position = t.position();
    const quat rotation = t.rotation();
    v.forward = rotation * vec3(0, 0, 1);
    v.orthographic = camera.orthographic;
    // The engine's rule, for this window rather than the world's last known screen.
    const float stretch = Camera::heightStretch(v.aspect);
    v.orthographicSize = (camera.orthographicSize > kEpsilon ? camera.orthographicSize : 1.0f) * stretch;
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    // The stretch scales the tangent rather than the angle, so the visible height grows by exactly
    // that factor at every depth.
    v.tanHalfFov = std::tan(glm::radians(fov) * 0.5f) * stretch;
    const float n = camera.nearClip > kEpsilon ? camera.nearClip : 0.01f;
    // Far must stay beyond near, since both projections divide by f - n.
    const float f = camera.farClip > n + kEpsilon ? camera.farClip : n + 1000.0f;

    const glm::mat4 worldToView =
        glm::mat4_cast(glm::inverse(rotation)) * glm::translate(glm::mat4(1.0f), -v.position);
    glm::mat4 projection(0.0f);
    if (v.orthographic) {
        projection[0][0] = 1.0f / (v.orthographicSize * v.aspect);
        projection[1][1] = 1.0f / v.orthographicSize;
        // Depth goes from -1 at near to 1 at far: with n = 1 and f = 3 the terms are 1 and -2, so
        // z = 1 gives -1 and z = 3 gives 1.
        projection[2][2] = 2.0f / (f - n);
        projection[3][2] = -(f + n) / (f - n);
        projection[3][3] = 1.0f;
    } else {
        projection[0][0] = 1.0f / (v.tanHalfFov * v.aspect);
        projection[1][1] = 1.0f / v.tanHalfFov;
        projection[2][2] = (f + n) / (f - n);
        projection[3][2] = -2.0f * f * n / (f - n);
        // Copies view depth into w, positive ahead of the camera because the view looks down +z.
        projection[2][3] = 1.0f;
    }
    v.worldToClip = projection * worldToView;
    return v;
}

std::optional<vec3> CameraView::toScreen(vec3 world) const {
    const vec4 clip = worldToClip * vec4(world, 1.0f);
    const float depth = glm::dot(world - position, forward);
    // Orthographic w is 1, so the depth test applies to perspective alone.
    if (clip.w <= kEpsilon || (!orthographic && depth <= kEpsilon)) return std::nullopt;
    const vec2 ndc = vec2(clip) / clip.w;
    return vec3((ndc * 0.5f + 0.5f) * screen, depth);
}

float CameraView::pixelsPerUnit(vec3 world) const {
    if (orthographic) return screen.y / (2.0f * orthographicSize);
    const float depth = std::max(glm::dot(world - position, forward), 0.01f);
    return screen.y / (2.0f * depth * tanHalfFov);
}

bool CameraView::mayShow(vec3 centre, float radius) const {
    const vec4 clip = worldToClip * vec4(centre, 1.0f);
    if (orthographic) {
        // The radius in clip units: 2.2 at a half height of 11 widens the vertical limit from 1 to
        // 1.2.
        const float rx = radius / (orthographicSize * aspect), ry = radius / orthographicSize;
        return std::abs(clip.x) <= 1.0f + rx && std::abs(clip.y) <= 1.0f + ry;
    }
    const float depth = glm::dot(centre - position, forward);
    if (depth < -radius) return false;
    // The absolute value and floor keep the division usable when the centre is level with or just
    // behind the camera while the sphere reaches in front.
    const float w = std::max(std::abs(clip.w), 0.01f);
    const float r = radius / (w * tanHalfFov);
    // The extra 0.1 allows for perspective stretching a sphere near the edges beyond this
    // estimate.
    return std::abs(clip.x / w) <= 1.0f + r / aspect + 0.1f && std::abs(clip.y / w) <= 1.0f + r + 0.1f;
}

} // namespace platform
