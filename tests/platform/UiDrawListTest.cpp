// The interface as quads: tree order, the canvas fitted into the window, each image drawn by
// its catalogue recipe with its fill and colour, inactive widgets left out, buttons that
// cannot be pressed dimmed, clip looks posing their widgets, and text centred and shrunk
// into its box; and on the game's own interface: the joystick a third of the screen wide on
// every phone, drawn under an open panel, which dims what lies behind it, and world labels
// outlined.
#include "platform/sdl/UiDrawList.h"

#include "platform/ShippedCatalogue.h"
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/PlayTracker.h"
#include "support/HeadlessWorld.h"

#include "engine/ClipPlayer.h"
#include "engine/Joystick.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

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

// Clip looks from a catalogue of the test's own: a growing clip scales its widget (and what
// lies on it) about the widget's centre and holds the end scale; a curtain clip lays a bank of
// puffs over the screen while it plays.
TEST(UiDrawList, ClipLooksPoseTheirWidgets) {
    std::string error;
    const std::string plain = R"({"layers": [{"shape": {"circle": 1}, "paint": {"color": [1, 1, 1]}}]})";
    auto catalogue = platform::Catalogue::fromTexts({{"Sprites.json", R"({"fallback": "plain", "clips": [
            {"contains": "Grow", "scale": [1, 2], "highlight": [0, 1]},
            {"contains": "Curtain", "sweep": {"toward": "left", "body": "plain", "puff": "puff"}}],
            "sprites": {"plain": )" + plain + R"(, "puff": )" + plain + "}}"},
                                                     {"Poses.json", R"({"poses": []})"},
                                                     {"Sounds.json", R"({"sounds": {}})"},
                                                     {"Window.json", R"({"title": "t", "ringFill": "r"})"}},
                                                    error);
    ASSERT_TRUE(catalogue.has_value()) << error;
    testing::HeadlessWorld w;
    ASSERT_TRUE(w.openText(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Big", "components": [{"type": "UiRect", "anchor": [0.5, 0.5], "size": [100, 100]},
                                       {"type": "Image", "sprite": "plain"},
                                       {"type": "ClipPlayer", "clips": ["GrowAni"], "clipLength": 0.5,
                                        "playOnActivate": "GrowAni"}]},
        {"name": "Sweep", "components": [{"type": "UiRect", "size": [10, 10]},
                                         {"type": "ClipPlayer", "clips": ["CurtainAni"], "clipLength": 5,
                                          "playOnActivate": "CurtainAni"}]}
      ]}
    ]})"))
        << w.world().contentError();
    w.world().screen() = {1080, 1920};
    w.seconds(1.0);
    auto font = platform::FontAtlas::load(FARMSTEAD_TEST_FONT, error);
    ASSERT_NE(font, nullptr) << error;
    platform::UiDrawList list(*catalogue);
    platform::PlayTracker plays;
    const platform::CanvasFit fit = platform::CanvasFit::forScreen(1080, 1920);

    list.gatherCanvases(w.world(), fit, *font, plays, nullptr);
    ASSERT_GT(list.quads().size(), 2u) << "the widget, then the curtain's body and puffs";
    const UiQuad& big = list.quads()[0];
    EXPECT_NEAR(big.rect.z - big.rect.x, 200.0f, 1e-3f) << "grown to twice its size and held there";
    EXPECT_NEAR((big.rect.x + big.rect.z) * 0.5f, 540.0f, 1e-3f) << "about its centre";
    EXPECT_FLOAT_EQ(big.shape.w, 1.0f) << "fully lit";
    EXPECT_GT(list.quads()[1].rect.x, 1080.0f) << "the curtain, first seen now, starts beyond the edge";

    w.seconds(2.5); // halfway through the curtain's clip it covers the screen
    list.clear();
    list.gatherCanvases(w.world(), fit, *font, plays, nullptr);
    ASSERT_GT(list.quads().size(), 10u);
    const UiQuad& body = list.quads()[1];
    EXPECT_LT(body.rect.x, 0.0f);
    EXPECT_GT(body.rect.z, 1080.0f) << "the curtain's body spans the screen";
}

// The game scene's interface on two phone sizes, with the stick held and then the settings
// panel opened over it.
TEST(UiDrawList, TheStickIsAThirdOfThePhoneAndLiesUnderAnOpenPanel) {
    std::string error;
    auto font = platform::FontAtlas::load(FARMSTEAD_TEST_FONT, error);
    ASSERT_NE(font, nullptr) << error;
    const platform::Catalogue& catalogue = testing::shippedCatalogue();
    const int base = catalogue.sprite(catalogue.joystickBase()).first;
    const int backdrop = catalogue.sprite("rect").first;
    for (const engine::Screen screen : {engine::Screen{540, 960}, engine::Screen{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        testing::HeadlessWorld w;
        w.world().screen() = screen;
        w.open("GameScene");
        w.frames(2);
        auto& stick = w.get<engine::Joystick>("/Joystick");
        stick.press({540, 600});
        const platform::CanvasFit fit = platform::CanvasFit::forScreen(screen.width, screen.height);
        platform::PlayTracker plays;
        platform::UiDrawList list(catalogue);
        list.gatherCanvases(w.world(), fit, *font, plays, nullptr, &stick);
        ASSERT_FALSE(list.quads().empty());
        const UiQuad& ring = list.quads()[0];
        ASSERT_EQ(recipeOf(ring), base) << "the stick comes first, under the whole interface";
        const float ringShare =
            (ring.rect.z - ring.rect.x - 2 * ring.shape.z) / static_cast<float>(screen.width);
        EXPECT_NEAR(ringShare, 1.0f / 3.0f, 0.02f);

        w.find("/Canvas/SettingPanel").setActive(true);
        list.clear();
        list.gatherCanvases(w.world(), fit, *font, plays, nullptr, &stick);
        std::size_t dim = 0;
        for (std::size_t i = 0; i < list.quads().size(); ++i)
            if (!list.quads()[i].isGlyph() && recipeOf(list.quads()[i]) == backdrop &&
                list.quads()[i].rect.z - list.quads()[i].rect.x >= static_cast<float>(screen.width))
                dim = i;
        ASSERT_GT(dim, 0u) << "the open panel dims the whole window behind it, the stick too";
        EXPECT_LT(list.quads()[dim].color.w, 0.7f) << "the farm still shows through";
    }
}

TEST(UiDrawList, WorldLabelsAreOutlinedWhateverTheirColour) {
    std::string error;
    auto font = platform::FontAtlas::load(FARMSTEAD_TEST_FONT, error);
    ASSERT_NE(font, nullptr) << error;
    platform::UiDrawList list(testing::shippedCatalogue());
    list.text(*font, "SELL", {0, 0}, {200, 100}, 40, engine::Color(0.2f, 0.2f, 0.2f, 1));
    ASSERT_FALSE(list.quads().empty());
    EXPECT_EQ(list.quads()[0].shape.y, 0.0f) << "dark text on the canvas goes without";
    list.clear();
    list.text(*font, "SELL", {0, 0}, {200, 100}, 40, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(list.quads()[0].shape.y, platform::UiDrawList::kCanvasOutline) << "light text on the canvas";
    // In the world every label is outlined, and wider, whatever its colour.
    platform::CameraView view; // looking straight on, 11 units to half the view's height
    view.screen = {540, 960};
    for (const engine::Color colour : {engine::Color(1, 1, 1, 1), engine::Color(0.2f, 0.2f, 0.2f, 1)}) {
        list.clear();
        list.gatherWorldLabels({{engine::vec3(0, 0, 0), "SELL", colour, 1.0f}}, view, *font);
        ASSERT_FALSE(list.quads().empty());
        EXPECT_GT(list.quads()[0].shape.y, platform::UiDrawList::kCanvasOutline);
    }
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

// The atlas opens blank and draws each glyph's field the first time text uses it, in the place
// laid out for it from the start: a line looks the same whether its glyphs were drawn for it or
// ahead of it, and the rows drawn into are handed on once for the texture to follow.
TEST(FontAtlas, DrawsEachGlyphWhereItBelongsWhenTextFirstUsesIt) {
    std::string error;
    auto onUse = platform::FontAtlas::load(FARMSTEAD_TEST_FONT, error);
    auto ahead = platform::FontAtlas::load(FARMSTEAD_TEST_FONT, error);
    ASSERT_TRUE(onUse && ahead) << error;
    const std::size_t all = onUse->glyphsToBake();
    EXPECT_GT(all, 150u);
    EXPECT_EQ(*std::max_element(onUse->pixels().begin(), onUse->pixels().end()), 0) << "nothing drawn yet";
    EXPECT_EQ(onUse->takeChangedRows().second, onUse->takeChangedRows().first);

    const std::string line = "Farm 12 \u20AC";
    std::vector<platform::GlyphQuad> first, again;
    onUse->layoutLine(line, 40.0f, {0, 0}, first);
    EXPECT_EQ(onUse->glyphsToBake(), all - 7) << "F a r m 1 2 and the euro sign; a space has no field";
    const auto [top, bottom] = onUse->takeChangedRows();
    EXPECT_EQ(onUse->takeChangedRows().second, onUse->takeChangedRows().first) << "handed on once";
    onUse->layoutLine(line, 40.0f, {0, 0}, again);
    EXPECT_EQ(onUse->glyphsToBake(), all - 7) << "a glyph is drawn once";

    while (ahead->bakeAhead(16)) {
    }
    EXPECT_EQ(ahead->glyphsToBake(), 0u);
    std::vector<platform::GlyphQuad> drawnAhead;
    ahead->layoutLine(line, 40.0f, {0, 0}, drawnAhead);

    ASSERT_EQ(first.size(), 7u);
    ASSERT_EQ(drawnAhead.size(), first.size());
    const int width = onUse->width(), height = onUse->height();
    ASSERT_EQ(ahead->width(), width);
    ASSERT_EQ(ahead->height(), height);
    for (std::size_t q = 0; q < first.size(); ++q) {
        EXPECT_EQ(first[q].min, drawnAhead[q].min);
        EXPECT_EQ(first[q].max, drawnAhead[q].max);
        EXPECT_EQ(first[q].uvMin, drawnAhead[q].uvMin);
        EXPECT_EQ(first[q].uvMax, drawnAhead[q].uvMax);
        EXPECT_EQ(first[q].uvMin, again[q].uvMin);
        const int x0 = static_cast<int>(std::lround(first[q].uvMin.x * static_cast<float>(width)));
        const int y0 = static_cast<int>(std::lround(first[q].uvMin.y * static_cast<float>(height)));
        const int x1 = static_cast<int>(std::lround(first[q].uvMax.x * static_cast<float>(width)));
        const int y1 = static_cast<int>(std::lround(first[q].uvMax.y * static_cast<float>(height)));
        EXPECT_GE(y0, top) << "glyph " << q << " lies in the rows handed on";
        EXPECT_LE(y1, bottom) << "glyph " << q;
        int inside = 0, differ = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * width + x);
                inside = std::max<int>(inside, onUse->pixels()[i]);
                differ += onUse->pixels()[i] != ahead->pixels()[i];
            }
        EXPECT_GE(inside, 128) << "glyph " << q << " has its field, edge and all";
        EXPECT_EQ(differ, 0) << "glyph " << q << " is the same drawn on use or ahead";
    }
}

// While the window opens a worker draws the game's name and then plain text's glyphs until it
// is told to stop: what it draws is what text would have drawn, and a stop is heeded at once.
TEST(FontAtlas, AWorkerDrawsGlyphsAheadAsTextWouldAndStopsWhenTold) {
    std::string error;
    auto worker = platform::FontAtlas::load(FARMSTEAD_TEST_FONT, error);
    auto onUse = platform::FontAtlas::load(FARMSTEAD_TEST_FONT, error);
    auto stopped = platform::FontAtlas::load(FARMSTEAD_TEST_FONT, error);
    ASSERT_TRUE(worker && onUse && stopped) << error;
    const std::size_t all = worker->glyphsToBake();

    std::atomic<bool> neverStop = false;
    std::thread([&] {
        worker->bakeText("Farmstead \u20AC");
        worker->bakeUpTo(U'~', neverStop);
    }).join();
    EXPECT_EQ(worker->glyphsToBake(), all - 95) << "the 94 signs from ! to ~ and the euro sign";

    std::string plain;
    for (char c = '!'; c <= '~'; ++c) plain += c;
    std::vector<platform::GlyphQuad> quads;
    onUse->layoutLine(plain + "\u20AC", 40.0f, {0, 0}, quads);
    EXPECT_EQ(onUse->glyphsToBake(), worker->glyphsToBake());
    EXPECT_TRUE(worker->pixels() == onUse->pixels()) << "each glyph drawn in its own place";

    std::atomic<bool> stop = true;
    stopped->bakeText("Farm");
    stopped->bakeUpTo(U'~', stop);
    EXPECT_EQ(stopped->glyphsToBake(), all - 4) << "the name's glyphs, and none after the stop";
}

} // namespace
} // namespace farmstead
