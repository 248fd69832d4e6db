// The interface effects run on real time: a panel pops in and a button pops whether the game
// runs at double speed or is paused behind the settings panel, and each ends on its exact size.
#include "presentation/UIAppearScript.h"
#include "presentation/UIBoune.h"
#include "presentation/UIPopUpEffect.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec3;

const char* kPanel = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "active": false, "scale": [0.5, 0.5, 0.5],
     "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "UIAppearScript"}],
     "children": [
        {"name": "Ok", "components": [{"type": "UiRect"}, {"type": "Button"},
            {"type": "UIPopUpEffect", "withDelay": true, "delayTime": 1.0}]},
        {"name": "Quick", "scale": [2, 2, 2], "components": [{"type": "UiRect"}, {"type": "UIPopUpEffect"}]}]}]}]})";

class InterfaceMotionTest : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.openText(kPanel)) << w.world().contentError();
        panel = &w.find("/Canvas/Panel");
        w.world().time().timeScale = GetParam();
    }
    vec3 scaleOf(const char* path) { return w.find(path).transform().localScale(); }

    testing::HeadlessWorld w;
    engine::SceneObject* panel = nullptr;
};

TEST_P(InterfaceMotionTest, APanelPopsInOnRealTimeAndEndsAtItsFullSize) {
    panel->setActive(true);
    // It starts from nothing; its first step is taken at once.
    EXPECT_LT(scaleOf("/Canvas/Panel").y, 0.25f) << "hidden at first";
    // Three phases of about a sixth of a second each: squashed tall, then wide, then round.
    bool tall = false, wide = false;
    for (int i = 0; i < 36; ++i) {
        w.frames(1);
        const vec3 s = scaleOf("/Canvas/Panel");
        tall = tall || s.y > 1.15f;
        wide = wide || (s.x > 1.05f && s.y < 0.95f);
    }
    EXPECT_TRUE(tall);
    EXPECT_TRUE(wide);
    EXPECT_EQ(scaleOf("/Canvas/Panel"), vec3(1.0f)) << "whatever its size in the scene";
    // Shown again, it pops in again.
    panel->setActive(false);
    panel->setActive(true);
    EXPECT_LT(scaleOf("/Canvas/Panel").y, 0.25f);
    w.seconds(0.6);
    EXPECT_EQ(scaleOf("/Canvas/Panel"), vec3(1.0f));
}

TEST_P(InterfaceMotionTest, AButtonPopsAfterItsDelayOfRealTimeAndSettlesOnItsSize) {
    panel->setActive(true);
    // Without a delay the pop starts at once, from 95 % of the element's own size.
    w.frames(1);
    EXPECT_GT(scaleOf("/Canvas/Panel/Quick").x, 1.85f);
    EXPECT_LT(scaleOf("/Canvas/Panel/Quick").x, 2.1f);
    w.seconds(0.9);
    EXPECT_EQ(scaleOf("/Canvas/Panel/Ok"), vec3(1.0f)) << "still waiting out its delay";
    EXPECT_EQ(scaleOf("/Canvas/Panel/Quick"), vec3(2.0f)) << "a pop ends on the size it started from";
    float biggest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        w.frames(1);
        biggest = std::max(biggest, scaleOf("/Canvas/Panel/Ok").x);
    }
    EXPECT_GT(biggest, 1.03f);
    EXPECT_LE(biggest, 1.05f + 1e-4f);
    EXPECT_EQ(scaleOf("/Canvas/Panel/Ok"), vec3(1.0f)) << "about 0.4 s after its delay";
}

TEST_P(InterfaceMotionTest, HiddenMidPopAButtonComesBackAtItsOwnSize) {
    panel->setActive(true);
    w.seconds(1.1);
    ASSERT_NE(scaleOf("/Canvas/Panel/Ok"), vec3(1.0f)) << "mid-pop";
    panel->setActive(false);
    EXPECT_EQ(scaleOf("/Canvas/Panel/Ok"), vec3(1.0f));
    panel->setActive(true);
    w.seconds(2.0);
    EXPECT_EQ(scaleOf("/Canvas/Panel/Ok"), vec3(1.0f));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, InterfaceMotionTest, ::testing::Values(1.0f, 0.0f, 2.0f),
                         [](const auto& info) {
                             return info.param == 0.0f   ? std::string("Paused")
                                    : info.param == 2.0f ? "DoubleSpeed"
                                                         : "Normal";
                         });

TEST(UIAppearScriptTest, AutoCloseHidesThePanelTwoSecondsOfGameTimeLater) {
    testing::HeadlessWorld w;
    ASSERT_TRUE(w.openText(kPanel)) << w.world().contentError();
    engine::SceneObject& panel = w.find("/Canvas/Panel");
    panel.setActive(true);
    auto* appear = panel.getComponent<UIAppearScript>();
    appear->AutoClose();
    w.seconds(1.9);
    EXPECT_TRUE(panel.activeFlag());
    w.seconds(0.2);
    EXPECT_FALSE(panel.activeFlag());
    EXPECT_FALSE(appear->enabled()) << "closed for good until enabled again";
}

} // namespace
} // namespace farmstead
