// The main camera as the renderer needs it: one world-to-clip matrix that agrees with the
// engine's Camera (its +z looks into the screen). The world fills the whole window: the view
// size is the half height on windows up to 9:16, a taller window keeps a 9:16 window's width
// and shows more above and below, a wider one shows more at the sides.
#pragma once

#include "engine/Camera.h"
#include "engine/Math.h"

#include <optional>

namespace platform {

using engine::Camera;
using engine::vec2;
using engine::vec3;

struct CameraView {
    glm::mat4 worldToClip{1.0f};
    vec3 position{0, 0, 0};
    vec3 forward{0, 0, 1};
    bool orthographic = true;
    float orthographicSize = 11.0f; // half the view height this window shows
    float tanHalfFov = 0.577f;      // of half the vertical field of view this window shows
    float aspect = 1.0f;
    vec2 screen{1, 1};

    static CameraView of(const Camera& camera, int width, int height);
    // Screen pixels (origin bottom left) and distance in front; empty behind the camera.
    std::optional<vec3> toScreen(vec3 world) const;
    // Screen pixels one world unit spans at that point.
    float pixelsPerUnit(vec3 world) const;
    // Whether a sphere might show on screen (a cheap, generous test).
    bool mayShow(vec3 centre, float radius) const;
};

} // namespace platform
