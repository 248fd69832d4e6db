// The portrait canvas fitted to screens of every shape, and agreeing with the engine's own
// screen-to-canvas mapping that the interface ray cast uses.
#include "platform/sdl/CanvasFit.h"

#include "support/HeadlessWorld.h"

#include "engine/Ui.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec2;
using platform::CanvasFit;

TEST(CanvasFit, FitsTheWholeCanvasCentredOnAnyScreen) {
    struct Case {
        int width, height;
        float scale;
        vec2 offset;
    };
    const Case cases[] = {
        {1080, 1920, 1.0f, {0, 0}},          // the reference phone
        {540, 960, 0.5f, {0, 0}},            // the default window
        {1920, 1080, 0.5625f, {656.25f, 0}}, // a landscape monitor: bars left and right
        {1080, 2400, 1.0f, {0, 240}},        // a tall phone: bars above and below
        {300, 1000, 300.0f / 1080.0f, {0, (1000 - 1920 * 300.0f / 1080.0f) / 2}},
    };
    for (const Case& c : cases) {
        const CanvasFit fit = CanvasFit::forScreen(c.width, c.height);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_NEAR(fit.offset.x, c.offset.x, 1e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR(fit.offset.y, c.offset.y, 1e-3f) << c.width << "x" << c.height;
        const vec2 top = fit.toScreen(engine::kCanvasSize);
        EXPECT_LE(top.x, static_cast<float>(c.width) + 1e-3f);
        EXPECT_LE(top.y, static_cast<float>(c.height) + 1e-3f);
    }
    const CanvasFit empty = CanvasFit::forScreen(0, 0);
    EXPECT_FLOAT_EQ(empty.scale, 1.0f) << "an empty window divides by nothing";
}

TEST(CanvasFit, AgreesWithTheEngineMappingForPresses) {
    testing::HeadlessWorld w;
    for (auto [width, height] : {std::pair{540, 960}, {1920, 1080}, {800, 2000}}) {
        w.world().screen() = {width, height};
        const CanvasFit fit = CanvasFit::forScreen(width, height);
        for (vec2 canvas : {vec2(0, 0), vec2(540, 960), vec2(1080, 1920), vec2(12.5f, 1800)}) {
            const vec2 screen = fit.toScreen(canvas);
            const vec2 back = engine::screenToCanvas(w.world(), screen);
            EXPECT_NEAR(back.x, canvas.x, 1e-2f) << width << "x" << height;
            EXPECT_NEAR(back.y, canvas.y, 1e-2f) << width << "x" << height;
            EXPECT_NEAR(fit.toCanvas(screen).x, canvas.x, 1e-2f);
        }
    }
}

} // namespace
} // namespace farmstead
