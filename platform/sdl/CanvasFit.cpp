// Letterbox arithmetic shared by drawing and pointer routing (the same as screenToCanvas).
#include "platform/sdl/CanvasFit.h"

#include "engine/Ui.h"

#include <algorithm>

namespace platform {

using namespace engine;

CanvasFit CanvasFit::forScreen(int width, int height) {
    CanvasFit fit;
    if (width <= 0 || height <= 0) return fit;
    fit.screen = {static_cast<float>(width), static_cast<float>(height)};
    fit.scale = std::min(fit.screen.x / kCanvasSize.x, fit.screen.y / kCanvasSize.y);
    fit.offset = (fit.screen - kCanvasSize * fit.scale) * 0.5f;
    return fit;
}

} // namespace platform
