// What the renderer is handed: the camera's projection agrees with the engine's viewport
// maths, and each renderer lands in the right list with its ring fill, capsule caps and
// shadow, while objects far off screen and inactive ones are left out.
#include "platform/sdl/SceneDrawList.h"

#include "platform/ShippedCatalogue.h"
#include "platform/sdl/CameraView.h"
#include "platform/sdl/PlayTracker.h"
#include "support/HeadlessWorld.h"

#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::Primitive;
using engine::vec3;
using platform::CameraView;

const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 18, -14], "rotation": [50, 0, 0],
   "components": [{"type": "Camera", "orthographicSize": 11}]},
  {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Plane", "size": [40, 1, 40]}]},
  {"name": "Soil", "position": [0, 0.02, 0], "components": [{"type": "MeshRenderer", "mesh": "Plane", "size": [4, 1, 4]}]},
  {"name": "Ring", "components": [{"type": "MeshRenderer", "mesh": "Ring", "size": [3, 1, 3]}]},
  {"name": "Farmer", "position": [1, 0, 2], "components": [
     {"type": "MeshRenderer", "mesh": "Capsule", "size": [0.5, 2, 0.5], "offset": [0, 1, 0], "shadow": true}]},
  {"name": "Ghost", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": [1, 1, 1, 0.5]}]},
  {"name": "Away", "position": [500, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
  {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
  {"name": "Price", "position": [0, 1, 0], "components": [{"type": "TextLabel", "text": "50", "fontSize": 100, "world": true}]}
]})";

class DrawList : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.openText(kScene)) << w.world().contentError();
        w.world().screen() = {540, 960};
        w.frames(1);
    }
    testing::HeadlessWorld w;
};

TEST_F(DrawList, TheProjectionAgreesWithTheEngineCamera) {
    engine::Camera* camera = engine::Camera::main(w.world());
    ASSERT_NE(camera, nullptr);
    for (bool orthographic : {true, false}) {
        camera->orthographic = orthographic;
        const CameraView view = CameraView::of(*camera, 540, 960);
        for (vec3 p : {vec3(0, 0, 0), vec3(3, 1, 5), vec3(-6, 0, -2), vec3(2, 4, 10)}) {
            const vec3 viewport = camera->worldToView(p);
            const auto screen = view.toScreen(p);
            ASSERT_TRUE(screen.has_value());
            EXPECT_NEAR(screen->x, viewport.x * 540, 0.05f) << orthographic;
            EXPECT_NEAR(screen->y, viewport.y * 960, 0.05f) << orthographic;
            EXPECT_NEAR(screen->z, viewport.z, 1e-3f) << orthographic;
        }
        EXPECT_FALSE(view.toScreen(vec3(0, 18, -30)).has_value() && !orthographic) << "behind the camera";
    }
    camera->orthographic = true;
    EXPECT_NEAR(CameraView::of(*camera, 540, 960).pixelsPerUnit({}), 960.0f / 22.0f, 1e-3f);
}

TEST_F(DrawList, EachRendererLandsInItsListWithItsShape) {
    w.get<engine::MeshRenderer>("/Ring").setFloat(testing::shippedCatalogue().ringFillParameter(), 0.25f);
    const CameraView view = CameraView::of(*engine::Camera::main(w.world()), 540, 960);
    platform::SceneDrawList list;
    platform::PlayTracker plays;
    list.gather(w.world(), view, plays, testing::shippedCatalogue());

    ASSERT_EQ(list.groundPlanes.size(), 2u);
    EXPECT_LT(list.groundPlanes[0].model[3].y, list.groundPlanes[1].model[3].y)
        << "lowest ground cover first";
    ASSERT_EQ(list.groundRings.size(), 1u);
    EXPECT_FLOAT_EQ(list.groundRings[0].params.x, 0.25f) << "the ring's fill";

    const auto& capsules = list.solid[static_cast<std::size_t>(Primitive::Capsule)];
    ASSERT_EQ(capsules.size(), 1u);
    EXPECT_FLOAT_EQ(capsules[0].params.y, 0.125f) << "cap radius 0.25 of a height of 2";
    EXPECT_NEAR(capsules[0].model[3].y, 1.0f, 1e-5f) << "offset in the object's frame";
    ASSERT_EQ(list.shadows.size(), 1u);
    EXPECT_NEAR(list.shadows[0].model[3].x, 1.0f, 1e-5f);
    EXPECT_NEAR(list.shadows[0].model[3].z, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(list.shadows[0].params.z, 1.0f);

    EXPECT_EQ(list.transparent[static_cast<std::size_t>(Primitive::Sphere)].size(), 1u);
    EXPECT_TRUE(list.solid[static_cast<std::size_t>(Primitive::Cube)].empty())
        << "the far cube and the inactive one";
    EXPECT_EQ(list.culled, 1u);
    ASSERT_EQ(list.labels.size(), 1u);
    EXPECT_FLOAT_EQ(list.labels[0].worldSize, 1.0f);
}

} // namespace
} // namespace farmstead
