// How much of the world each window shape shows: the view size is the half height up to a
// 9:16 portrait, a taller window keeps that width and shows more above and below, a wider
// one shows more at the sides; the renderer's projection and the engine's camera agree on it.
#include "platform/sdl/CameraView.h"

#include "support/HeadlessWorld.h"

#include "engine/Camera.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec3;
using platform::CameraView;

// A camera at the origin looking straight along +z, so world x and y are the view's axes.
const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 11}]}
]})";

struct Window {
    int width, height;
    float halfWidth, halfHeight; // of the world the window shows, in world units
};

const Window kWindows[] = {
    {540, 960, 6.1875f, 11.0f},       // the portrait the farms are laid out for
    {1080, 1920, 6.1875f, 11.0f},     // the same shape, more pixels
    {1080, 2340, 6.1875f, 13.40625f}, // a tall phone: the same width, more height
    {300, 1200, 6.1875f, 24.75f},     // a very narrow window
    {960, 540, 19.5555556f, 11.0f},   // landscape: 22 tall, more at the sides
    {1000, 1000, 11.0f, 11.0f},       // square
    {720, 1080, 7.3333333f, 11.0f},   // wider than 9:16 but portrait
};

class CameraViewShapes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.openText(kScene)) << w.world().contentError();
        w.frames(1);
        camera = engine::Camera::main(w.world());
        ASSERT_NE(camera, nullptr);
    }
    testing::HeadlessWorld w;
    engine::Camera* camera = nullptr;
};

TEST_F(CameraViewShapes, EachWindowShowsTheWorldItsShapeCallsFor) {
    for (const Window& c : kWindows) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const CameraView view = CameraView::of(*camera, c.width, c.height);
        // The corners of the world the window should show land on the window's corners.
        const auto top = view.toScreen(vec3(c.halfWidth, c.halfHeight, 5));
        const auto bottom = view.toScreen(vec3(-c.halfWidth, -c.halfHeight, 5));
        ASSERT_TRUE(top && bottom);
        EXPECT_NEAR(top->x, static_cast<float>(c.width), 0.05f);
        EXPECT_NEAR(top->y, static_cast<float>(c.height), 0.05f);
        EXPECT_NEAR(bottom->x, 0.0f, 0.05f);
        EXPECT_NEAR(bottom->y, 0.0f, 0.05f);
        EXPECT_NEAR(view.pixelsPerUnit({}), static_cast<float>(c.height) / (2.0f * c.halfHeight), 1e-3f);
        EXPECT_TRUE(view.mayShow(vec3(c.halfWidth - 0.1f, 0, 5), 0.05f));
        EXPECT_FALSE(view.mayShow(vec3(c.halfWidth + 1.0f, 0, 5), 0.05f)) << "beyond the side";

        // The engine's camera, on a screen of that shape, maps the same points the same way.
        w.world().screen() = {c.width, c.height};
        EXPECT_NEAR(camera->viewHalfHeight(), c.halfHeight, 1e-3f);
        for (vec3 p : {vec3(c.halfWidth, c.halfHeight, 5), vec3(1.5f, -2.0f, 8), vec3(-4, 7, 3)}) {
            const vec3 viewport = camera->worldToView(p);
            const auto screen = view.toScreen(p);
            ASSERT_TRUE(screen);
            EXPECT_NEAR(screen->x, viewport.x * static_cast<float>(c.width), 0.05f);
            EXPECT_NEAR(screen->y, viewport.y * static_cast<float>(c.height), 0.05f);
            const vec3 back = camera->viewToWorld(viewport);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
        }
    }
}

TEST_F(CameraViewShapes, APerspectiveCameraKeepsItsWidthOnTallWindowsToo) {
    camera->orthographic = false;
    camera->fieldOfView = 60.0f;
    const float depth = 10.0f, tan30 = 0.57735027f;
    for (const Window& c : kWindows) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const CameraView view = CameraView::of(*camera, c.width, c.height);
        // The ratio of the window's shape to the orthographic case is the same at any depth.
        const float halfHeight = depth * tan30 * c.halfHeight / 11.0f;
        const float halfWidth = depth * tan30 * c.halfWidth / 11.0f;
        const auto corner = view.toScreen(vec3(halfWidth, halfHeight, depth));
        ASSERT_TRUE(corner);
        EXPECT_NEAR(corner->x, static_cast<float>(c.width), 0.1f);
        EXPECT_NEAR(corner->y, static_cast<float>(c.height), 0.1f);
        w.world().screen() = {c.width, c.height};
        const vec3 viewport = camera->worldToView(vec3(halfWidth, halfHeight, depth));
        EXPECT_NEAR(viewport.x, 1.0f, 1e-4f);
        EXPECT_NEAR(viewport.y, 1.0f, 1e-4f);
    }
}

} // namespace
} // namespace farmstead
