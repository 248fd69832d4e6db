// The portrait interface canvas (1080 x 1920 reference units) scaled to fit a window of any
// shape: the whole canvas stays visible, centred, with bars on the longer side.
#pragma once

#include "engine/Math.h"

namespace platform {

using engine::vec2;

struct CanvasFit {
    float scale = 1.0f; // screen pixels per canvas unit
    vec2 offset{0, 0};  // screen pixels of the canvas's bottom-left corner
    vec2 screen{0, 0};  // the screen the fit was made for

    // For a screen of `width` x `height` pixels; an empty screen gets scale 1 at the origin.
    static CanvasFit forScreen(int width, int height);

    vec2 toScreen(vec2 canvasPoint) const { return offset + canvasPoint * scale; }
    vec2 toCanvas(vec2 screenPoint) const { return (screenPoint - offset) / scale; }
};

} // namespace platform
