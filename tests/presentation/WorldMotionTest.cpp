// The world effects: a pop-in that always lands on the object's own size, a pulse about it,
// a spin on real or game time, and a flight along a curve that stops short of its target.
#include "engine/MeshRenderer.h"
#include "engine/Ui.h"
#include "presentation/AppearScript.h"
#include "presentation/BiggerAndSmaller.h"
#include "presentation/CurveControl.h"
#include "presentation/Rotate.h"
#include "presentation/ScrollingTexture.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace farmstead {
namespace {

using engine::vec3;

// Builds one small scene from JSON, steps it in a headless world and checks what the effects leave
// on transforms, label colours and texture offsets. The fixture opens the scene afresh for each
// test, so a changed time scale or a destroyed label does not reach the next one. The pulse,
// pop-in, popup and flight start inactive, and a test switches them on before it steps time.
// Expected values follow from the numbers written here, so a new scale, rate or fade time means
// reworking the assertions too.
const char* kYard = R"({"objects": [
    {"name": "Sign", "active": false, "scale": [2, 2, 2], "components": [{"type": "BiggerAndSmaller"}]},
    {"name": "Shed", "active": false, "scale": [3, 1.5, 3], "components": [{"type": "AppearScript"}]},
    {"name": "Fan", "components": [{"type": "Rotate", "eulerAngles": [0, 90, 0], "isUnscaledDeltaTime": true}]},
    {"name": "Wheel", "components": [{"type": "Rotate", "eulerAngles": [0, 90, 0]}]},
    {"name": "Goal", "position": [20, 0, 0]},
    {"name": "Belt", "components": [{"type": "MeshRenderer"}, {"type": "ScrollingTexture", "uvAnimationRate": [0.5, 0]}]},
    {"name": "Sea", "components": [{"type": "MeshRenderer"}, {"type": "ScrollingTexture", "textureName": "_BumpMap"}]},
    {"name": "Popup", "active": false, "components": [{"type": "RiseAndFade", "speed": 1, "riseTime": 1,
        "fadeAfter": 0.5, "fadeTime": 0.5}], "children": [
        {"name": "A", "components": [{"type": "TextLabel", "color": [1, 1, 1, 1]}]},
        {"name": "B", "components": [{"type": "TextLabel", "color": [1, 1, 1, 0.5]}]}]},
    {"name": "Coin", "active": false, "components": [{"type": "CurveControl", "target": "/Goal"}]}]})";

class WorldMotionTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test looks up objects in a
    // scene that did not open.
    void SetUp() override { ASSERT_TRUE(w.openText(kYard)) << w.world().contentError(); }
    vec3 scaleOf(const char* path) { return w.find(path).transform().localScale(); }
    // Degrees the object turned about its own up axis, from its forward direction.
    float yawOf(const char* path) {
        // An unturned object gives (0, 0, 1) and reads 0; a quarter turn gives (1, 0, 0) and reads
        // 90. The result wraps at 180, so expected headings must stay below that; the largest used
        // is 135.
        const vec3 f = w.find(path).transform().toWorldDirection(vec3(0, 0, 1));
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }
    testing::HeadlessWorld w;
};

TEST_F(WorldMotionTest, APulseSwingsBetweenItsSmallAndBigSizeAndRestoresItWhenHidden) {
    engine::SceneObject& sign = w.find("/Sign");
    sign.setActive(true);
    // No frame has run yet, so the small size has to come from the activation itself.
    EXPECT_NEAR(scaleOf("/Sign").x, 1.9f, 1e-4f) << "starts small";
    // Both seeds lie outside the swing of 1.9 to 2.1, so the first sample replaces them.
    float lo = 10.0f, hi = 0.0f;
    for (int i = 0; i < 120; ++i) {
        w.frames(1);
        lo = std::min(lo, scaleOf("/Sign").x);
        hi = std::max(hi, scaleOf("/Sign").x);
    }
    EXPECT_NEAR(lo, 1.9f, 1e-4f);
    EXPECT_NEAR(hi, 2.1f, 1e-4f);
    sign.setActive(false);
    // Compared exactly: hiding must put back the authored 2, not leave the size the pulse had
    // reached.
    EXPECT_EQ(scaleOf("/Sign"), vec3(2.0f));
}

TEST_F(WorldMotionTest, APulseOnGameTimeRunsTwiceAsFastAtDoubleSpeedAndStandsStillWhenPaused) {
    w.world().time().timeScale = 2.0f;
    w.find("/Sign").setActive(true);
    // One half of the pulse takes half a game second: a quarter of a real second at double speed.
    w.frames(16);
    // At normal speed the same frames would cover only half of this swing and leave the scale
    // short of 2.1.
    EXPECT_NEAR(scaleOf("/Sign").x, 2.1f, 0.02f);
    w.world().time().timeScale = 0.0f;
    const vec3 held = scaleOf("/Sign");
    w.seconds(1.0);
    EXPECT_EQ(scaleOf("/Sign"), held);
}

TEST_F(WorldMotionTest, APopInPlayedTwiceEndsBothTimesAtTheCreationScale) {
    engine::SceneObject& shed = w.find("/Shed");
    // The second round catches a pop-in that takes its goal from whatever scale the object has
    // when shown, instead of from the size it was created with.
    for (int round = 0; round < 2; ++round) {
        shed.setActive(true);
        // Flattened as it appears; its first step is taken at once.
        EXPECT_LT(engine::distance(scaleOf("/Shed"), vec3(1.0f, 0.1f, 1.0f)), 0.15f);
        w.seconds(0.7);
        EXPECT_EQ(scaleOf("/Shed"), vec3(3.0f, 1.5f, 3.0f)) << "round " << round;
        shed.setActive(false);
    }
}

TEST_F(WorldMotionTest, ASpinnerOnRealTimeKeepsTurningAtAnyGameSpeed) {
    w.world().time().timeScale = 0.5f;
    w.seconds(1.0);
    // The fan ignores the time scale: 90 degrees times 1 real second. The wheel gets 0.5 game
    // seconds in the same time, hence 45.
    EXPECT_NEAR(yawOf("/Fan"), 90.0f, 1.0f) << "a quarter turn per real second";
    EXPECT_NEAR(yawOf("/Wheel"), 45.0f, 1.0f) << "on game time";
    w.world().time().timeScale = 0.0f;
    w.seconds(0.5);
    EXPECT_NEAR(yawOf("/Fan"), 135.0f, 1.0f);
    EXPECT_NEAR(yawOf("/Wheel"), 45.0f, 1.0f) << "a paused game stops the wheel";
}

TEST_F(WorldMotionTest, ASpinnerToldANewSpeedOrAxisTurnsByItFromTheNextFrame) {
    Rotate& spin = w.get<Rotate>("/Wheel");
    w.seconds(0.5);
    EXPECT_NEAR(yawOf("/Wheel"), 45.0f, 1.0f);
    // A quarter second at minus 90 degrees per second takes 22.5 off the 45 already turned. The
    // later 180 degrees per second adds 45 in the same time, giving 67.5.
    spin.speed = -1.0f;
    w.seconds(0.25);
    EXPECT_NEAR(yawOf("/Wheel"), 22.5f, 1.0f) << "turned back at the new speed";
    spin.speed = 1.0f;
    spin.eulerAngles = vec3(0, 180, 0);
    w.seconds(0.25);
    EXPECT_NEAR(yawOf("/Wheel"), 67.5f, 1.0f) << "twice as fast on the new angles";
}

TEST_F(WorldMotionTest, APopupRisesThenFadesEachLabelFromItsOwnOpacityEvenAfterOneIsGone) {
    engine::SceneObject& popup = w.find("/Popup");
    // Looks the label up on every call, so no reference is kept to one that has been destroyed.
    const auto alpha = [&](const char* path) { return w.get<engine::TextLabel>(path).color.w; };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The rise adds to the position, so each round starts from 0 for the height check of 1 to
        // hold.
        popup.transform().setLocalPosition(vec3(0));
        popup.setActive(true);
        w.seconds(0.75);
        // The fade starts at 0.5 s and lasts 0.5 s, so 0.75 s is half of it: B goes from 0.5 to
        // 0.25 and A from 1 to 0.5. At 0.85 s, 30% is left, which makes B 0.15.
        EXPECT_NEAR(alpha("/Popup/B"), 0.25f, 0.02f) << "half way through its fade";
        // A exists only in the first round, so it is read and destroyed here, in the middle of the
        // fade that B must still finish.
        if (round == 0) {
            EXPECT_NEAR(alpha("/Popup/A"), 0.5f, 0.02f);
            w.world().destroy(w.find("/Popup/A"));
        }
        w.seconds(0.1);
        EXPECT_NEAR(alpha("/Popup/B"), 0.15f, 0.02f);
        w.seconds(1.0);
        EXPECT_EQ(alpha("/Popup/B"), 0.0f);
        EXPECT_NEAR(popup.transform().localPosition().y, 1.0f, 0.02f) << "rose for a second only";
        popup.setActive(false);
        // Puts back the authored opacity after the fade has run it down to 0, ready for the next
        // round.
        w.get<engine::TextLabel>("/Popup/B").color.w = 0.5f;
    }
}

TEST_F(WorldMotionTest, AScrollingTextureGrowsWithGameTimeAndOnlyShowsOnAnEnabledRenderer) {
    auto& belt = w.get<engine::MeshRenderer>("/Belt");
    auto& scroll = w.get<ScrollingTexture>("/Belt");
    w.seconds(2.0);
    EXPECT_NEAR(belt.textureOffset.x, 1.0f, 0.02f) << "half a unit per second, never wrapped";
    belt.setEnabled(false);
    w.seconds(2.0);
    EXPECT_NEAR(belt.textureOffset.x, 1.0f, 0.02f) << "a hidden belt is left as it was";
    // Four game seconds at 0.5 make 2.0, while the renderer keeps the 1.0 it had when it was
    // disabled.
    EXPECT_NEAR(scroll.uvOffset.x, 2.0f, 0.02f) << "while its offset goes on";
    EXPECT_EQ(w.get<engine::MeshRenderer>("/Sea").textureOffset, engine::vec2(0.0f))
        << "a texture the renderer does not have is not offset";
}

TEST_F(WorldMotionTest, ACurveFlightEndsWithinAUnitOfItsLastSampleShortOfTheTarget) {
    engine::SceneObject& coin = w.find("/Coin");
    coin.setActive(true);
    auto* curve = coin.getComponent<CurveControl>();
    w.frames(1);
    // The samples are read after one frame has run with the coin active.
    ASSERT_EQ(curve->_allPositions.size(), 100u);
    EXPECT_EQ(curve->_allPositions.front(), vec3(0.0f));
    const vec3 last = curve->_allPositions.back();
    EXPECT_GT(last.x, 19.0f);
    EXPECT_LT(last.x, 20.0f);
    // On the way it rises above the ground towards the control points.
    float highest = 0.0f;
    ASSERT_TRUE(w.runUntil(
        [&] {
            // The condition also records the height each time it is tested, since the peak is
            // passed during the flight and cannot be read from the end position.
            highest = std::max(highest, coin.transform().position().y);
            return !curve->flying();
        },
        60.0));
    EXPECT_GT(highest, 2.0f);
    const vec3 end = coin.transform().position();
    EXPECT_LT(engine::distance(end, last), 1.0f);
    w.seconds(2.0);
    EXPECT_EQ(coin.transform().position(), end) << "it does not go on to the target itself";
}

} // namespace
} // namespace farmstead
