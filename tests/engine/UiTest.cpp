// Interface widgets: buttons pressed through their content bindings, and which widget a
// touch lands on.
#include "engine/Ui.h"
#include "EngineTestKit.h"

#include <gtest/gtest.h>

namespace farmstead::enginetest {
namespace {

using engine::Button;
using engine::Component;
using Lines = std::vector<std::string>;

// The order shows in the total: 3, then 7, back to 0, then 2. With Reset run last it would end at
// 0. Only the third binding names the component type; the others give just the target and the
// method.
const char* kTill = R"({"objects": [
  {"name": "Till", "components": [{"type": "Counter"}]},
  {"name": "Buy", "components": [{"type": "Button", "onClick": [
    {"target": "/Till", "method": "Add", "arg": 3},
    {"target": "/Till", "method": "Add", "arg": 4},
    {"target": "/Till", "type": "Counter", "method": "Reset"},
    {"target": "/Till", "method": "Add", "arg": 2}
  ]}]}
]})";

class Buttons : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal check here keeps the test body from running, so no test goes looking for widgets
        // in content that failed to load.
        ASSERT_TRUE(w.openText(kTill)) << w.world().contentError();
        w.frames(1);
    }
    EngineWorld w;
};

TEST_F(Buttons, APressRunsItsBindingsInOrderWithTheirArguments) {
    Button& buy = w.get<Button>("/Buy");
    int heard = 0;
    // Reads the total at the moment the listener is called, so 2 can come out only if all four
    // bindings have run by then. The lambda holds heard by reference, which is fine while the
    // press happens inside this test.
    buy.onPressed.add([&] { heard = w.get<Counter>("/Till").total; });
    EXPECT_TRUE(buy.press());
    EXPECT_EQ(journal(), (Lines{"Till.Add 3", "Till.Add 4", "Till.Reset", "Till.Add 2"}));
    EXPECT_EQ(w.get<Counter>("/Till").total, 2);
    EXPECT_EQ(heard, 2) << "listeners hear of the press after the bindings ran";
}

// Each of the three conditions is broken alone and put back before the next, so a refusal can be
// traced to one cause. A refused press returns false and leaves the counter untouched.
TEST_F(Buttons, APressDoesNothingUnlessTheButtonIsLiveAndInteractable) {
    Button& buy = w.get<Button>("/Buy");
    buy.interactable = false;
    EXPECT_FALSE(buy.press());
    buy.interactable = true;
    buy.setEnabled(false);
    EXPECT_FALSE(buy.press());
    buy.setEnabled(true);
    w.find("/Buy").setActive(false);
    EXPECT_FALSE(buy.press());
    EXPECT_TRUE(journal().empty()) << joined(journal());
    EXPECT_EQ(w.get<Counter>("/Till").total, 0);
}

TEST_F(Buttons, ABindingToADestroyedTargetIsSkipped) {
    w.world().destroy(w.find("/Till"));
    w.frames(1);
    // The result tells that the button took the press, not that a binding found its target.
    EXPECT_TRUE(w.get<Button>("/Buy").press());
    EXPECT_TRUE(journal().empty());
}

// Inside Panel the button names its target relative to itself, as "..", and Bank lies outside
// under an absolute path. One press shows both rules at once.
TEST(ButtonCopies, BindingsInsideTheCopiedTreeFollowTheCopy) {
    EngineWorld w;
    ASSERT_TRUE(w.openText(R"({"objects": [
      {"name": "Bank", "components": [{"type": "Counter"}]},
      {"name": "Panel", "components": [{"type": "Counter"}], "children": [
        {"name": "Ok", "components": [{"type": "Button", "onClick": [
          {"target": "..", "method": "Add", "arg": 1},
          {"target": "/Bank", "method": "Add", "arg": 10}
        ]}]}
      ]}
    ]})"))
        << w.world().contentError();
    engine::SceneObject& copy = w.world().instantiate(w.find("/Panel"));
    // Child 0 of the copy is its own Ok. The 1 has to land on the copied Panel, while the original
    // stays at 0 and Bank gets its 10.
    ASSERT_TRUE(copy.transform().child(0)->object().getComponent<Button>()->press());
    EXPECT_EQ(copy.getComponent<Counter>()->total, 1);
    EXPECT_EQ(w.get<Counter>("/Panel").total, 0);
    EXPECT_EQ(w.get<Counter>("/Bank").total, 10) << "a target outside the copy stays";
}

// Full-screen back, a centred panel with a button in its lower right corner, a pane of glass
// that takes no hits and a hidden cover.
const char* kScreen = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Back", "components": [{"type": "UiRect", "size": [1080, 1920]}, {"type": "Image"}]},
  {"name": "Panel", "components": [{"type": "UiRect", "size": [400, 400]}, {"type": "Image"}], "children": [
    {"name": "Ok", "components": [
      {"type": "UiRect", "anchor": [1, 0], "pivot": [1, 0], "anchoredPosition": [-10, 10, 0], "size": [100, 50]},
      {"type": "Button"}]}
  ]},
  {"name": "Glass", "components": [{"type": "UiRect", "size": [1080, 1920]}, {"type": "Image", "raycastTarget": false}]},
  {"name": "Cover", "active": false, "components": [{"type": "UiRect", "size": [1080, 1920]}, {"type": "Image"}]}
]}]})";

class Raycast : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(w.openText(kScreen)) << w.world().contentError(); }
    // Keeps the order the raycast returns, which the tests compare as part of the result.
    std::vector<std::string> hitsAt(engine::vec2 p) {
        std::vector<std::string> names;
        for (Component* c : engine::raycastInterface(w.world(), p)) names.push_back(c->object().name);
        return names;
    }
    EngineWorld w;
};

TEST_F(Raycast, LaysOutRectanglesFromTheirParentsAnchorAndTheirPivot) {
    // Panel is centred on the 1080 by 1920 canvas at (540, 960), and half of 400 to each side
    // gives 340 to 740 and 760 to 1160.
    const engine::UiBox panel = w.get<engine::UiRect>("/Canvas/Panel").box();
    EXPECT_EQ(panel.min, engine::vec2(340, 760));
    EXPECT_EQ(panel.max, engine::vec2(740, 1160));
    // The anchor (1, 0) is Panel's lower right corner, (740, 760). The offset moves it to (730,
    // 770), and the pivot (1, 0) puts Ok's own lower right corner there, so the box grows left by
    // 100 and up by 50.
    const engine::UiBox ok = w.get<engine::UiRect>("/Canvas/Panel/Ok").box();
    EXPECT_EQ(ok.min, engine::vec2(630, 770));
    EXPECT_EQ(ok.max, engine::vec2(730, 820));
}

TEST_F(Raycast, FindsWhatTakesHitsUnderThePointTopmostFirst) {
    // This point lies inside Ok, and a child comes before its parent. Glass covers it too but
    // takes no hits, and Cover is inactive, so neither shows up.
    EXPECT_EQ(hitsAt({680, 795}), (Lines{"Ok", "Panel", "Back"}));
    EXPECT_EQ(hitsAt({540, 960}), (Lines{"Panel", "Back"}));
    EXPECT_EQ(hitsAt({20, 20}), (Lines{"Back"}));
    EXPECT_TRUE(hitsAt({-5, 100}).empty());
    const auto top = engine::raycastInterface(w.world(), {680, 795});
    ASSERT_FALSE(top.empty());
    // Ok has no image, so the hit is the button component itself.
    EXPECT_EQ(top.front(), w.find("/Canvas/Panel/Ok").getComponent<Button>());

    // Switching off Panel takes Ok out as well, though Ok's own flag is unchanged.
    w.find("/Canvas/Panel").setActive(false);
    EXPECT_EQ(hitsAt({680, 795}), (Lines{"Back"}));
    // Cover is the last child of the canvas, so once active it lies above Back.
    w.find("/Canvas/Cover").setActive(true);
    EXPECT_EQ(hitsAt({680, 795}), (Lines{"Cover", "Back"}));
}

TEST(Canvas, ScreenPointsMapToTheFittedCanvas) {
    struct Case {
        int width, height;
        engine::vec2 screen, canvas;
    };
    // The canvas is scaled by the smaller of the two ratios and centred. At 540 by 960 the scale
    // is a half, so (270, 480) doubles. At 1080 by 2400 the spare 480 leaves 240 below the canvas,
    // and at 1440 by 1920 the spare 360 leaves 180 on its left; those points map to the origin.
    for (const Case& c : {Case{1080, 1920, {540, 960}, {540, 960}}, Case{540, 960, {270, 480}, {540, 960}},
                          Case{1080, 2400, {0, 240}, {0, 0}}, Case{1440, 1920, {180, 0}, {0, 0}}}) {
        EngineWorld w;
        w.world().screen() = {c.width, c.height};
        EXPECT_EQ(engine::screenToCanvas(w.world(), c.screen), c.canvas) << c.width << "x" << c.height;
    }
}

} // namespace
} // namespace farmstead::enginetest
