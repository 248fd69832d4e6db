// Presses as a player makes them: a tap on a button clicks it, a press elsewhere grabs the
// floating joystick and drags it, the interface swallows presses on its panels and on every
// element it shows, an open panel holds every press, and the keyboard steers only while no
// finger holds the stick and no panel is open.
#include "platform/sdl/PointerInput.h"

#include "support/HeadlessWorld.h"

#include "engine/Joystick.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

#include <gtest/gtest.h>

#include <functional>

namespace farmstead {
namespace {

using engine::Joystick;
using engine::vec2;
using platform::PointerInput;

// On a 540 x 960 window the canvas is at half scale: canvas point (x, y) is screen (x/2, y/2).
const char* kScene = R"({"objects": [
  {"name": "Joystick", "tag": "Joystick", "components": [{"type": "Joystick", "handleRange": 200}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Go", "components": [
      {"type": "UiRect", "anchor": [0.5, 0.5], "size": [200, 200]},
      {"type": "Image", "sprite": "farm_button"}, {"type": "Button"}],
     "children": [
      {"name": "Picture", "components": [{"type": "UiRect", "size": [100, 100]}, {"type": "Image", "sprite": "farm_wheat"}]}]},
    {"name": "Locked", "components": [
      {"type": "UiRect", "anchor": [0.5, 0.2], "size": [200, 200]},
      {"type": "Image", "sprite": "farm_button"}, {"type": "Button", "interactable": false}]},
    {"name": "Panel", "components": [
      {"type": "UiRect", "anchor": [0.5, 0.9], "size": [600, 200]}, {"type": "Image", "sprite": "panel"}]},
    {"name": "Drawer", "active": false, "components": [
      {"type": "UiRect", "anchor": [0.9, 0.5], "size": [160, 600]}, {"type": "Image", "sprite": "panel"},
      {"type": "Panel", "onPressOutside": [{"target": ".", "method": "hide"}]}],
     "children": [
      {"name": "Inside", "components": [{"type": "UiRect", "size": [120, 120]}, {"type": "Image", "sprite": "farm_button"},
                                        {"type": "Button"}]}]}
  ]}
]})";

class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.openText(kScene)) << w.world().contentError();
        w.world().screen() = {540, 960};
        w.frames(1);
        w.get<engine::Button>("/Canvas/Go").onPressed.add([this] { ++clicks; });
        w.get<engine::Button>("/Canvas/Locked").onPressed.add([this] { ++clicks; });
        w.get<engine::Button>("/Canvas/Drawer/Inside").onPressed.add([this] { ++clicks; });
    }
    engine::SceneObject& drawer() { return w.find("/Canvas/Drawer"); }
    Joystick& stick() { return w.get<Joystick>("/Joystick"); }

    testing::HeadlessWorld w;
    PointerInput input;
    int clicks = 0;
    const vec2 onGo{270, 480};      // the centre of the screen
    const vec2 onPicture{280, 490}; // on the button's picture, a child without a button
    const vec2 onLocked{270, 192};
    const vec2 onPanel{270, 864};
    const vec2 ground{100, 700};
    const vec2 inDrawer{486, 480}; // canvas (972, 960): the button in the drawer
};

TEST_F(Pointer, ATapOnAButtonClicksItAndLeavesTheJoystickAlone) {
    struct Case {
        vec2 down, up;
        int clicks;
        const char* why;
    };
    const Case cases[] = {
        {onGo, onGo, 1, "down and up inside"},
        {onPicture, onGo, 1, "a press on the button's picture belongs to the button"},
        {onGo, vec2(20, 20), 0, "dragged off before lifting: no click"},
        {onLocked, onLocked, 0, "a button that cannot be pressed"},
        {onPanel, onPanel, 0, "a panel swallows the press"},
    };
    for (const Case& c : cases) {
        clicks = 0;
        input.press(w.world(), 1, c.down);
        EXPECT_TRUE(w.world().input().pointerDown);
        input.move(w.world(), 1, (c.down + c.up) * 0.5f);
        input.release(w.world(), 1, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.why;
        EXPECT_FALSE(stick().isHeld()) << c.why;
        EXPECT_FALSE(w.world().input().pointerDown);
    }
}

TEST_F(Pointer, APressOnOpenGroundFloatsTheJoystickUnderTheFinger) {
    input.press(w.world(), 7, ground);
    ASSERT_TRUE(stick().isHeld());
    EXPECT_EQ(stick().basePosition(), ground * 2.0f) << "in canvas units";
    EXPECT_EQ(w.world().input().pointerPosition, ground);
    input.move(w.world(), 7, ground + vec2(50, 0));
    EXPECT_NEAR(stick().horizontal(), 0.5f, 1e-5f) << "50 px are 100 canvas units of a 200-unit range";
    input.move(w.world(), 7, ground + vec2(0, -300));
    EXPECT_NEAR(stick().vertical(), -1.0f, 1e-5f) << "clamped to the unit circle";

    // A second finger: on the ground it does nothing, on a button it still clicks.
    input.press(w.world(), 8, vec2(400, 100));
    EXPECT_EQ(stick().basePosition(), ground * 2.0f);
    input.release(w.world(), 8, vec2(400, 100));
    input.press(w.world(), 9, onGo);
    input.release(w.world(), 9, onGo);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(stick().isHeld());

    input.release(w.world(), 7, ground);
    EXPECT_FALSE(stick().isHeld());
    EXPECT_EQ(stick().direction(), vec2(0, 0));
}

TEST_F(Pointer, TheStickIsTheSameShareOfTheCanvasOnEveryScreen) {
    // A drag of a quarter of the canvas width deflects the stick as far on a small phone, a tall
    // one and a landscape window.
    for (const engine::Screen screen :
         {engine::Screen{540, 960}, engine::Screen{1080, 2340}, engine::Screen{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        w.world().screen() = screen;
        const vec2 centre(screen.width * 0.5f, screen.height * 0.3f);
        const float scale = std::min(screen.width / 1080.0f, screen.height / 1920.0f);
        input.press(w.world(), 1, centre);
        ASSERT_TRUE(stick().isHeld());
        input.move(w.world(), 1, centre + vec2(100 * scale, 0));
        EXPECT_NEAR(stick().horizontal(), 0.5f, 1e-4f);
        input.release(w.world(), 1, centre);
    }
}

// What a press starts, wherever it lands, with the drawer (a panel) closed and open.
TEST_F(Pointer, APressStartsTheJoystickOnlyOnOpenGroundWithNoPanelOpen) {
    struct Case {
        const char* where;
        vec2 at;
        bool drawerOpen;
        bool stick;  // the joystick starts
        int clicks;  // a button is clicked when the finger lifts
        bool drawer; // the drawer is open afterwards
    };
    const Case cases[] = {
        {"open ground", ground, false, true, 0, false},
        {"a button", onGo, false, false, 1, false},
        {"the button's picture", onPicture, false, false, 1, false},
        {"a panel's background", onPanel, false, false, 0, false},
        {"open ground, the drawer open", ground, true, false, 0, false},
        {"a button behind the open drawer", onGo, true, false, 0, false},
        {"a button in the open drawer", inDrawer, true, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        clicks = 0;
        drawer().setActive(c.drawerOpen);
        input.press(w.world(), 1, c.at);
        EXPECT_EQ(stick().isHeld(), c.stick);
        input.release(w.world(), 1, c.at);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(drawer().activeFlag(), c.drawer) << "a press outside the drawer folds it";
        EXPECT_FALSE(stick().isHeld());
    }
}

TEST_F(Pointer, APanelThatOpensLetsGoOfTheStick) {
    input.press(w.world(), 1, ground);
    input.move(w.world(), 1, ground + vec2(0, 50));
    ASSERT_TRUE(stick().isHeld());
    drawer().setActive(true); // as a panel that opens by itself does
    input.keyboard(w.world(), {0, 0});
    EXPECT_FALSE(stick().isHeld());
    EXPECT_EQ(stick().direction(), vec2(0, 0)) << "the farmer stops";
    input.move(w.world(), 1, ground + vec2(0, 80));
    EXPECT_EQ(stick().direction(), vec2(0, 0)) << "the finger no longer steers";
    input.keyboard(w.world(), {1, 0});
    EXPECT_EQ(stick().direction(), vec2(0, 0)) << "nor do the keys";
    input.release(w.world(), 1, ground);
    drawer().setActive(false);
    input.keyboard(w.world(), {1, 0});
    EXPECT_NEAR(stick().horizontal(), 1.0f, 1e-5f);
}

TEST_F(Pointer, TheKeyboardSteersOnlyWhileNoFingerHoldsTheStick) {
    input.keyboard(w.world(), {1, 1});
    EXPECT_NEAR(stick().horizontal(), 0.7071f, 1e-3f);
    EXPECT_NEAR(stick().vertical(), 0.7071f, 1e-3f);
    input.keyboard(w.world(), {0, 0});
    EXPECT_EQ(stick().direction(), vec2(0, 0)) << "letting go of the keys stops the farmer";

    stick().setDeflection({0.3f, 0});
    input.keyboard(w.world(), {0, 0});
    EXPECT_NEAR(stick().horizontal(), 0.3f, 1e-6f) << "idle keys leave others' steering alone";

    input.press(w.world(), 1, ground);
    input.move(w.world(), 1, ground + vec2(0, 50));
    input.keyboard(w.world(), {-1, 0});
    EXPECT_NEAR(stick().vertical(), 0.5f, 1e-5f) << "the finger wins";
    input.cancelAll(w.world());
    EXPECT_FALSE(stick().isHeld());
}

// The game's own interface on a small phone: whatever it shows takes the press, and a panel
// holds every press until it closes.
class GameInterface : public ::testing::Test {
protected:
    void SetUp() override {
        w.world().screen() = {540, 960};
        w.open("GameScene");
        w.frames(2);
    }
    Joystick& stick() { return w.get<Joystick>("/Joystick"); }
    // The screen point at the middle of an interface element.
    vec2 middleOf(const std::string& path) { return w.get<engine::UiRect>(path).box().centre() * 0.5f; }
    void tap(vec2 at) {
        input.press(w.world(), 1, at);
        input.release(w.world(), 1, at);
    }

    testing::HeadlessWorld w;
    PointerInput input;
    const vec2 ground{270, 300};
};

TEST_F(GameInterface, NothingItShowsStartsTheJoystick) {
    int checked = 0;
    std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
        for (engine::Transform* child : t.children()) visit(*child);
        engine::SceneObject& o = t.object();
        auto* rect = o.getComponent<engine::UiRect>();
        auto* image = o.getComponent<engine::Image>();
        auto* label = o.getComponent<engine::TextLabel>();
        const bool shows = (image && image->isActivated() && image->color.w > 0.0f) ||
                           (label && label->isActivated() && !label->world && !label->text.empty());
        if (!rect || !shows || !o.isActiveInTree()) return;
        SCOPED_TRACE(o.path());
        ++checked;
        input.press(w.world(), 1, rect->box().centre() * 0.5f);
        EXPECT_FALSE(stick().isHeld());
        input.cancelAll(w.world());
    };
    visit(w.find("/Canvas").transform());
    EXPECT_GE(checked, 5) << "the settings button, the balance and its coin and amount, the farm drawer";
    input.press(w.world(), 1, ground);
    EXPECT_TRUE(stick().isHeld()) << "while open ground does";
}

TEST_F(GameInterface, TheFarmDrawerOpensFromItsButtonAndFoldsAgain) {
    engine::SceneObject& drawer = w.find("/Canvas/FarmButtons/Drawer");
    EXPECT_FALSE(drawer.activeFlag()) << "folded at the start";
    tap(middleOf("/Canvas/FarmButtons/Handle"));
    ASSERT_TRUE(drawer.activeFlag());
    input.press(w.world(), 1, ground);
    EXPECT_FALSE(stick().isHeld()) << "an open drawer is a panel";
    input.release(w.world(), 1, ground);
    EXPECT_FALSE(drawer.activeFlag()) << "a press outside folds it";

    tap(middleOf("/Canvas/FarmButtons/Handle"));
    tap(middleOf("/Canvas/FarmButtons/Drawer/Farm0"));
    EXPECT_FALSE(drawer.activeFlag()) << "choosing a farm folds it";
    tap(middleOf("/Canvas/FarmButtons/Handle"));
    tap(middleOf("/Canvas/FarmButtons/Handle"));
    EXPECT_FALSE(drawer.activeFlag()) << "and so does its button";
}

TEST_F(GameInterface, AnOpenSettingsPanelHoldsEveryPress) {
    tap(middleOf("/Canvas/SettingsButton"));
    ASSERT_TRUE(w.find("/Canvas/SettingPanel").isActiveInTree());
    for (const vec2 at :
         {ground, vec2(270, 20), middleOf("/Canvas/BalanceDisplay"), middleOf("/Canvas/SettingPanel")}) {
        input.press(w.world(), 1, at);
        EXPECT_FALSE(stick().isHeld()) << at.x << "," << at.y;
        input.release(w.world(), 1, at);
    }
    EXPECT_FALSE(w.find("/Canvas/FarmButtons/Drawer").activeFlag());
    tap(middleOf("/Canvas/FarmButtons/Handle"));
    EXPECT_FALSE(w.find("/Canvas/FarmButtons/Drawer").activeFlag()) << "nothing behind the panel is reached";
    tap(middleOf("/Canvas/SettingPanel/CloseButton"));
    EXPECT_FALSE(w.find("/Canvas/SettingPanel").isActiveInTree());
    input.press(w.world(), 1, ground);
    EXPECT_TRUE(stick().isHeld());
}

// A button is shown exactly when what it opens has something in it: the income button opens
// the farms' rows, the settings button the switches.
TEST_F(GameInterface, NoButtonOpensAnEmptyPanel) {
    struct Case {
        const char* button;
        const char* panel;
    };
    for (const Case c : {Case{"/Canvas/IncomeButton", "/Canvas/OfflineMoneyPanel"},
                         Case{"/Canvas/SettingsButton", "/Canvas/SettingPanel"}}) {
        SCOPED_TRACE(c.button);
        std::size_t content = 0;
        for (engine::Transform* child : w.find(c.panel).transform().children())
            if (child->object().name != "CloseButton") ++content;
        EXPECT_EQ(w.find(c.button).isActiveInTree(), content > 0);
    }
}

} // namespace
} // namespace farmstead
