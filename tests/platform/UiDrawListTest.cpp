// The interface as quads: tree order, the canvas fitted into the window, each image drawn by
// its catalogue recipe with its fill and colour, inactive widgets left out, buttons that
// cannot be pressed dimmed, clip looks posing their widgets, and text centred and shrunk
// into its box.
#include "platform/sdl/UiDrawList.h"

#include "platform/ShippedCatalogue.h"
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/PlayTracker.h"
#include "support/HeadlessWorld.h"

#include "engine/ClipPlayer.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using platform::UiQuad;

// Which catalogue sprite a quad draws.
int recipeOf(const UiQuad& q) {
    return static_cast<int>(q.uv.x);
}

const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [{"type": "UiRect", "anchor": [0.5, 0.25], "size": [800, 60]},
                                   {"type": "Image", "sprite": "bar_fill", "color": [1, 0.8, 0.2, 1], "fillAmount": 0.3}]},
    {"name": "Off", "active": false, "components": [{"type": "UiRect"}, {"type": "Image", "sprite": "dot"}]},
    {"name": "Locked", "components": [{"type": "UiRect", "size": [150, 150]}, {"type": "Image", "sprite": "farm_button"},
                                      {"type": "Button", "interactable": false}],
     "children": [{"name": "Pic", "components": [{"type": "UiRect", "size": [100, 100]}, {"type": "Image", "sprite": "who-knows"}]}]},
    {"name": "Title", "components": [{"type": "UiRect", "anchor": [0.5, 0.6], "size": [300, 200]},
                                     {"type": "TextLabel", "text": "Farmstead", "fontSize": 120}]}
  ]}
]})";

TEST(UiDrawList, CanvasWidgetsBecomeQuadsInTreeOrder) {
    testing::HeadlessWorld w;
    ASSERT_TRUE(w.openText(kScene)) << w.world().contentError();
    w.world().screen() = {1920, 1080}; // landscape: the canvas sits in the middle at 0.5625
    w.frames(1);
    std::string error;
    auto font = platform::FontAtlas::load(FARMSTEAD_TEST_FONT, error);
    ASSERT_NE(font, nullptr) << error;

    const platform::Catalogue& catalogue = testing::shippedCatalogue();
    platform::UiDrawList list(catalogue);
    platform::PlayTracker plays;
    const platform::CanvasFit fit = platform::CanvasFit::forScreen(1920, 1080);
    list.gatherCanvases(w.world(), fit, *font, plays, nullptr);
    const std::vector<UiQuad>& q = list.quads();
    ASSERT_GT(q.size(), 3u);

    EXPECT_EQ(recipeOf(q[0]), catalogue.sprite("bar_fill").first);
    EXPECT_EQ(q[0].uv.y, static_cast<float>(catalogue.sprite("bar_fill").count));
    EXPECT_EQ(q[0].uv.w, 1.0f) << "a bar stretches to its fill";
    EXPECT_FLOAT_EQ(q[0].shape.y, 0.3f);
    EXPECT_NEAR(q[0].rect.x, fit.offset.x + 140 * fit.scale, 1e-3f) << "anchored inside the fitted canvas";
    EXPECT_NEAR(q[0].rect.y, (480 - 30) * fit.scale, 1e-3f);
    EXPECT_EQ(q[0].color, engine::Color(1, 0.8f, 0.2f, 1));

    EXPECT_EQ(recipeOf(q[1]), catalogue.sprite("farm_button").first) << "the inactive dot is skipped";
    EXPECT_GT(q[1].shape.z, 0.0f) << "room for the button's drop shadow";
    EXPECT_NEAR(q[1].rect.z - q[1].rect.x, 150 * fit.scale + 2 * q[1].shape.z, 1e-3f);
    EXPECT_LT(q[1].color.x, 1.0f) << "a button that cannot be pressed is dimmed";
    EXPECT_FALSE(catalogue.hasSprite("who-knows"));
    EXPECT_EQ(recipeOf(q[2]), catalogue.sprite("who-knows").first) << "an unknown sprite name";
    EXPECT_EQ(q[2].color.x, q[1].color.x) << "and so is what lies on it";

    // The title: glyphs only, shrunk to the 300-unit box and centred on it.
    float left = 1e9f, right = -1e9f;
    for (std::size_t i = 3; i < q.size(); ++i) {
        EXPECT_TRUE(q[i].isGlyph());
        left = std::min(left, q[i].rect.x);
        right = std::max(right, q[i].rect.z);
    }
    const float boxLeft = fit.offset.x + 390 * fit.scale, boxRight = fit.offset.x + 690 * fit.scale;
    EXPECT_GE(left, boxLeft - 2.0f);
    EXPECT_LE(right, boxRight + 2.0f);
    EXPECT_NEAR((left + right) * 0.5f, (boxLeft + boxRight) * 0.5f, 3.0f);
}

TEST(FontAtlas, AMissingFontIsNamedAndBadTextReadsAsQuestionMarks) {
    std::string error;
    EXPECT_EQ(platform::FontAtlas::load("/no/such/font.ttf", error), nullptr);
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;

    const std::string text = "a\xC3\xA9\xFF\xE2\x82";
    std::size_t i = 0;
    std::u32string read;
    while (i < text.size()) read.push_back(platform::FontAtlas::nextCodePoint(text, i));
    EXPECT_EQ(read, U"a\u00E9??");
}

} // namespace
} // namespace farmstead
