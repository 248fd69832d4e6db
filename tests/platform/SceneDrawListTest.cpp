// What the renderer is handed: the camera's projection agrees with the engine's viewport
// maths, and each renderer lands in the right list with its ring fill, capsule caps and
// shadow, while objects far off screen and inactive ones are left out; a figure's parts and
// the tool beside it swing with its state.
#include "platform/sdl/SceneDrawList.h"

#include "platform/ShippedCatalogue.h"
#include "platform/sdl/CameraView.h"
#include "platform/sdl/PlayTracker.h"
#include "support/HeadlessWorld.h"

#include "engine/AnimationController.h"
#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace farmstead {
namespace {

using engine::Primitive;
using engine::vec3;
using platform::CameraView;

// The camera's orthographicSize of 11 is half the visible height, so the view is 22 units tall
// and, at 540 x 960, about 12.4 wide. "Away" at x = 500 lies far beyond that. "Away" and "Hidden"
// are the only cubes, so a single check on the cube list covers both.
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
        // A fatal failure here makes gtest skip the test body, so no test looks up objects in a
        // scene that did not load.
        ASSERT_TRUE(w.openText(kScene)) << w.world().contentError();
        // The tests pass the same 540 x 960 to CameraView::of; the two sizes must stay equal, or
        // the engine's viewport and the view would work with different aspect ratios.
        w.world().screen() = {540, 960};
        w.frames(1);
    }
    testing::HeadlessWorld w;
};

TEST_F(DrawList, TheProjectionAgreesWithTheEngineCamera) {
    engine::Camera* camera = engine::Camera::main(w.world());
    ASSERT_NE(camera, nullptr);
    // Both modes are checked because a perspective view divides by depth and an orthographic one
    // does not.
    for (bool orthographic : {true, false}) {
        camera->orthographic = orthographic;
        const CameraView view = CameraView::of(*camera, 540, 960);
        for (vec3 p : {vec3(0, 0, 0), vec3(3, 1, 5), vec3(-6, 0, -2), vec3(2, 4, 10)}) {
            const vec3 viewport = camera->worldToView(p);
            const auto screen = view.toScreen(p);
            ASSERT_TRUE(screen.has_value());
            // The engine gives x and y as fractions of the screen, so 0.5 across becomes 270
            // pixels; depth is compared unscaled.
            EXPECT_NEAR(screen->x, viewport.x * 540, 0.05f) << orthographic;
            EXPECT_NEAR(screen->y, viewport.y * 960, 0.05f) << orthographic;
            EXPECT_NEAR(screen->z, viewport.z, 1e-3f) << orthographic;
        }
        // The point is at the camera's height but 16 units further back, about 10 units behind it
        // along the tilted view direction. Only the perspective pass can fail here: with
        // orthographic set the condition is false whatever toScreen returns.
        EXPECT_FALSE(view.toScreen(vec3(0, 18, -30)).has_value() && !orthographic) << "behind the camera";
    }
    // The loop ends in perspective mode, where the scale depends on distance. Back in orthographic
    // mode it is the same everywhere: 960 pixels over 22 units, about 43.6.
    camera->orthographic = true;
    EXPECT_NEAR(CameraView::of(*camera, 540, 960).pixelsPerUnit({}), 960.0f / 22.0f, 1e-3f);
}

TEST_F(DrawList, EachRendererLandsInItsListWithItsShape) {
    // The fill must be set before gather reads it, under the parameter name held by the same
    // catalogue that gather is given.
    w.get<engine::MeshRenderer>("/Ring").setFloat(testing::shippedCatalogue().ringFillParameter(), 90.0f);
    const CameraView view = CameraView::of(*engine::Camera::main(w.world()), 540, 960);
    platform::SceneDrawList list;
    platform::PlayTracker plays;
    list.gather(w.world(), view, plays, testing::shippedCatalogue());

    // The size is asserted, not just expected, because the next check indexes both entries.
    ASSERT_EQ(list.groundPlanes.size(), 2u);
    // Column 3 of a model matrix is its translation, so this compares heights: 0 for the ground,
    // 0.02 for the soil.
    EXPECT_LT(list.groundPlanes[0].model[3].y, list.groundPlanes[1].model[3].y)
        << "lowest ground cover first";
    ASSERT_EQ(list.groundRings.size(), 1u);
    EXPECT_FLOAT_EQ(list.groundRings[0].params.x, 0.25f) << "a ring's fill is in degrees: 90 is a quarter";

    const auto& capsules = list.solid[static_cast<std::size_t>(Primitive::Capsule)];
    ASSERT_EQ(capsules.size(), 1u);
    EXPECT_FLOAT_EQ(capsules[0].params.y, 0.125f) << "cap radius 0.25 of a height of 2";
    // The farmer stands at height 0 and the mesh offset adds 1.
    EXPECT_NEAR(capsules[0].model[3].y, 1.0f, 1e-5f) << "offset in the object's frame";
    ASSERT_EQ(list.shadows.size(), 1u);
    EXPECT_NEAR(list.shadows[0].model[3].x, 1.0f, 1e-5f);
    EXPECT_NEAR(list.shadows[0].model[3].z, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(list.shadows[0].params.z, 1.0f);

    // The sphere's alpha of 0.5 puts it here instead of in the solid list.
    EXPECT_EQ(list.transparent[static_cast<std::size_t>(Primitive::Sphere)].size(), 1u);
    EXPECT_TRUE(list.solid[static_cast<std::size_t>(Primitive::Cube)].empty())
        << "the far cube and the inactive one";
    // Only "Away" counts as culled; the inactive cube is left out without being counted.
    EXPECT_EQ(list.culled, 1u);
    ASSERT_EQ(list.labels.size(), 1u);
    // A fontSize of 100 on this unscaled label comes out as one world unit.
    EXPECT_FLOAT_EQ(list.labels[0].worldSize, 1.0f);
}

// A marching figure: its arm and the stick beside it swing from their pivots, its hat stays;
// a part of the same name that belongs to no figure stays too.
const char* kFigureScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 18, -14], "rotation": [50, 0, 0],
   "components": [{"type": "Camera", "orthographicSize": 11}]},
  {"name": "Walker", "children": [
    {"name": "Figure", "components": [{"type": "AnimationController", "states": ["Idle", "March"]}], "children": [
      {"name": "ArmL", "position": [0.3, 1.2, 0],
       "components": [{"type": "MeshRenderer", "mesh": "Cube", "size": [0.1, 0.5, 0.1], "offset": [0, -0.25, 0]}]},
      {"name": "Hat", "position": [0, 2, 0], "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]}]},
    {"name": "Tools", "children": [
      {"name": "Stick", "position": [-0.3, 1.2, 0],
       "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "size": [0.1, 0.5, 0.1], "offset": [0, -0.25, 0]}]}]}]},
  {"name": "ArmL", "position": [3, 1, 0],
   "components": [{"type": "MeshRenderer", "mesh": "Capsule", "size": [0.1, 0.5, 0.1], "offset": [0, -0.25, 0]}]}
]})";

// Builds a catalogue from the content directory's own sprite, sound and window texts, with the
// poses replaced by a single one whose numbers the test can work out by hand.
platform::Catalogue marchingCatalogue() {
    std::map<std::string, std::string> files;
    for (const char* name : {"Sprites.json", "Sounds.json", "Window.json"}) {
        std::ifstream in(std::string(FARMSTEAD_CONTENT_DIR) + "/catalogue/" + name);
        std::stringstream text;
        text << in.rdbuf();
        files[name] = text.str();
    }
    // The pitch is base + Speed * amplitude * sin(rate * seconds), in degrees. The rate is a
    // quarter turn per second, so a full swing takes four seconds. The test below repeats 10, 30
    // and the rate, so change them together.
    const char* swing = R"({"base": 10, "amplitude": 30, "wave": "sin", "rate": 1.5707963})";
    // The arm and the stick share one swing, so a single expected angle serves for both.
    files["Poses.json"] = std::string(R"({"poses": [{"states": ["March"], "scaleBy": {"float": "Speed"},
        "parts": {"ArmL": {"pitch": )") +
                          swing + R"(}, "Stick": {"pitch": )" + swing + "}}}]}";
    std::string error;
    auto c = platform::Catalogue::fromTexts(files, error);
    EXPECT_TRUE(c.has_value()) << error;
    // On failure the expectation above has already reported the error; an empty catalogue avoids
    // dereferencing an empty optional.
    return c ? std::move(*c) : platform::Catalogue{};
}

// Degrees between straight down and the way a hanging mesh points from its pivot.
float swungDegrees(const platform::MeshInstance& m, vec3 pivot) {
    // The mesh centre hangs 0.25 below its pivot, so at rest this is (0, -1, 0) and the angle is
    // 0. The centre must not coincide with the pivot, since a zero vector cannot be normalized.
    const vec3 along = glm::normalize(vec3(m.model[3]) - pivot);
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. The result
    // has no sign: swings of 20 degrees forward and back both read 20.
    return glm::degrees(std::acos(std::clamp(-along.y, -1.0f, 1.0f)));
}

// Each part has a different primitive, so its list identifies it without names. The parents sit at
// the origin, which lets the scene's local positions serve as world pivots.
TEST(DrawListFigure, PartsAndTheToolBesideTheFigureSwingWithItsState) {
    testing::HeadlessWorld w;
    ASSERT_TRUE(w.openText(kFigureScene)) << w.world().contentError();
    w.world().screen() = {540, 960};
    const platform::Catalogue catalogue = marchingCatalogue();
    auto& figure = w.get<engine::AnimationController>("/Walker/Figure");
    // Each call starts with a new list and tracker, so nothing carries over from one speed to the
    // next.
    auto gather = [&] {
        platform::SceneDrawList list;
        platform::PlayTracker plays;
        list.gather(w.world(), CameraView::of(*engine::Camera::main(w.world()), 540, 960), plays, catalogue);
        return list;
    };
    // Returns the sole instance of a primitive. If the list is empty it yields a default instance,
    // so the failure is reported without reading past the end.
    auto only = [](const platform::SceneDrawList& list, Primitive p) {
        const auto& v = list.solid[static_cast<std::size_t>(p)];
        EXPECT_EQ(v.size(), 1u) << static_cast<int>(p);
        return v.empty() ? platform::MeshInstance{} : v.front();
    };

    w.frames(1);
    {
        const platform::SceneDrawList idle = gather();
        EXPECT_NEAR(swungDegrees(only(idle, Primitive::Cube), vec3(0.3f, 1.2f, 0)), 0.0f, 0.01f)
            << "a state without a pose stands still";
    }
    ASSERT_TRUE(figure.crossFade("March", 0.0f));
    // Time has to pass in the new state: at zero seconds the sine is zero and every speed would
    // give the same angle.
    w.frames(30);
    // Elapsed time comes from the world's clock and the state's own start, so the test does not
    // depend on the length of a frame.
    const double seconds = w.world().time().gameSeconds - figure.stateStartedAt();
    const float wave = std::sin(1.5707963f * static_cast<float>(seconds));
    for (float speed : {1.0f, 0.5f, 0.0f}) {
        figure.setFloat("Speed", speed);
        const platform::SceneDrawList list = gather();
        // With a wave of 0.5, speeds 1, 0.5 and 0 give 25, 17.5 and 10 degrees. The absolute value
        // matches the unsigned angle that swungDegrees returns.
        const float expected = std::abs(10.0f + speed * 30.0f * wave);
        EXPECT_NEAR(swungDegrees(only(list, Primitive::Cube), vec3(0.3f, 1.2f, 0)), expected, 0.05f)
            << "the arm at speed " << speed << ": the wave scales, its base stays";
        EXPECT_NEAR(swungDegrees(only(list, Primitive::Cylinder), vec3(-0.3f, 1.2f, 0)), expected, 0.05f)
            << "the stick beside the figure swings with it";
        // This capsule shares the name "ArmL" but has no AnimationController above it, so a match
        // by name alone would fail here.
        EXPECT_NEAR(swungDegrees(only(list, Primitive::Capsule), vec3(3, 1, 0)), 0.0f, 0.01f)
            << "an arm of no figure";
        // The hat has no mesh offset, so its translation is its position in the scene.
        const vec3 hat(only(list, Primitive::Sphere).model[3]);
        EXPECT_NEAR(glm::distance(hat, vec3(0, 2, 0)), 0.0f, 1e-4f) << "a part the pose does not name";
    }
}

} // namespace
} // namespace farmstead
