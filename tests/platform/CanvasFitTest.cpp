// The portrait canvas fitted to screens of every shape, and agreeing with the engine's own
// screen-to-canvas mapping that the interface ray cast uses; the game's interface, panels
// open or not, stays whole inside windows of every shape.
#include "platform/sdl/CanvasFit.h"

#include "platform/ShippedCatalogue.h"
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/PlayTracker.h"
#include "platform/sdl/UiDrawList.h"
#include "support/CaseName.h"
#include "support/HeadlessWorld.h"

#include "engine/SceneObject.h"
#include "engine/Ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A window the player may give the game, by --window-size or by dragging its border.
struct WindowShape {
    const char* what;
    int width, height;
};

const WindowShape kShapes[] = {
    {"the default phone", 540, 960},  {"a tall phone", 1080, 2340},
    {"landscape", 1920, 1080},        {"a short landscape strip", 1600, 200},
    {"a narrow portrait", 300, 1400}, {"a very narrow portrait", 200, 2400},
    {"a square", 700, 700},
};

void PrintTo(const WindowShape& c, std::ostream* os) {
    *os << c.what;
}

class WindowShapes : public ::testing::TestWithParam<WindowShape> {
protected:
    // Every quad of the game's interface as drawn now lies in the window.
    void expectInsideTheWindow(const std::string& when) {
        const WindowShape& shape = GetParam();
        w.world().screen() = {shape.width, shape.height};
        const platform::CanvasFit fit = platform::CanvasFit::forScreen(shape.width, shape.height);
        platform::UiDrawList list(testing::shippedCatalogue());
        platform::PlayTracker plays;
        list.gatherCanvases(w.world(), fit, *font, plays, nullptr);
        ASSERT_FALSE(list.quads().empty()) << when;
        // Less than a pixel over the edge (a drop shadow's fringe in a tiny window) is not seen.
        constexpr float kPixel = 1.0f;
        const float right = static_cast<float>(shape.width), top = static_cast<float>(shape.height);
        int outside = 0;
        for (const platform::UiQuad& q : list.quads()) {
            const bool inside = q.rect.x >= -kPixel && q.rect.y >= -kPixel && q.rect.z <= right + kPixel &&
                                q.rect.w <= top + kPixel;
            if (!inside && ++outside <= 5)
                ADD_FAILURE() << when << ": a " << (q.isGlyph() ? "glyph" : "sprite") << " at (" << q.rect.x
                              << ", " << q.rect.y << ")-(" << q.rect.z << ", " << q.rect.w
                              << ") is cut off by the window's edge";
        }
        EXPECT_EQ(outside, 0) << when;
    }

    void SetUp() override {
        std::string error;
        font = platform::FontAtlas::load(FARMSTEAD_TEST_FONT, error);
        ASSERT_NE(font, nullptr) << error;
        w.open("GameScene");
        w.frames(1);
    }
    testing::HeadlessWorld w;
    std::unique_ptr<platform::FontAtlas> font;
};

TEST_P(WindowShapes, TheCanvasIsLetterboxedWholeInsideTheWindow) {
    const WindowShape& shape = GetParam();
    const platform::CanvasFit fit = platform::CanvasFit::forScreen(shape.width, shape.height);
    const vec2 low = fit.toScreen({0, 0}), high = fit.toScreen(engine::kCanvasSize);
    const vec2 window(static_cast<float>(shape.width), static_cast<float>(shape.height));
    EXPECT_GE(low.x, -1e-3f);
    EXPECT_GE(low.y, -1e-3f);
    EXPECT_LE(high.x, window.x + 1e-3f);
    EXPECT_LE(high.y, window.y + 1e-3f);
    EXPECT_NEAR((high.x - low.x) / (high.y - low.y), 1080.0f / 1920.0f, 1e-4f) << "never stretched";
    // It fills the window one way, with bars of equal width the other.
    const bool fillsWidth = std::abs(high.x - low.x - window.x) < 1e-2f;
    const bool fillsHeight = std::abs(high.y - low.y - window.y) < 1e-2f;
    EXPECT_TRUE(fillsWidth || fillsHeight);
    EXPECT_NEAR(low.x, window.x - high.x, 1e-2f);
    EXPECT_NEAR(low.y, window.y - high.y, 1e-2f);
}

TEST_P(WindowShapes, TheInterfaceIsDrawnWholeInsideTheWindow) {
    expectInsideTheWindow("at the start");
    ASSERT_TRUE(w.get<engine::Button>("/Canvas/SettingsButton").press());
    w.seconds(1.0);
    expectInsideTheWindow("with the settings open");
    w.get<engine::Button>("/Canvas/SettingPanel/CloseButton").press();
    for (const char* panel : {"/Canvas/OfflineMoneyPanel", "/Canvas/DailyRewardPanel"}) {
        w.find(panel).setActive(true);
        w.seconds(1.0);
        expectInsideTheWindow(std::string("with ") + panel + " open");
        w.find(panel).setActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(CanvasFit, WindowShapes, ::testing::ValuesIn(kShapes), testing::NamedByWhat());

} // namespace
} // namespace farmstead
