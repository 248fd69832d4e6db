// The interface of a frame as quads in screen pixels, in drawing order: world labels, the
// canvases (each in tree order), then the joystick. Every sprite is drawn procedurally by
// the interface shader; text comes from the font atlas. One list, one instanced draw.
#pragma once

#include "platform/sdl/CanvasFit.h"
#include "platform/sdl/SceneDrawList.h"

#include "engine/Joystick.h"
#include "engine/Math.h"
#include "engine/Ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FontAtlas;
class PlayTracker;
class World;
struct GlyphQuad;

// The shapes the interface shader knows; the numbers are shared with ui.frag.
enum class Sprite : int {
    Glyph = 0,
    RoundRect,
    Panel,
    BarBack,
    BarFill,
    FarmButton,
    Wheat,
    Fish,
    Sheep,
    Egg,
    Tomato,
    Crab,
    Lock,
    Close,
    Dot,
    Gear,
    Income,
    NewMarker,
    SwitchTrack,
    SwitchKnob,
    Coin,
    Cloud,
    StickBase,
    StickKnob,
    Rect,
};

struct UiQuad {
    vec4 rect;  // x0, y0, x1, y1 in screen pixels
    vec4 uv;    // glyphs: u0, v at the bottom, u1, v at the top
    vec4 color; // the image's or the text's colour
    vec4 shape; // x sprite; y fill amount (glyphs: outline); z margin in pixels for a shadow; w highlight
};

class UiDrawList {
public:
    void clear() { quads_.clear(); }
    const std::vector<UiQuad>& quads() const { return quads_; }

    // A sprite filling the box (screen pixels); shapes with a drop shadow grow a margin.
    void sprite(Sprite sprite, vec2 min, vec2 max, Color color, float fill = 1.0f, float highlight = 0.0f);
    // Lines centred in the box, shrunk to fit its width when too wide; size is the em in pixels.
    void text(const FontAtlas& font, std::string_view text, vec2 min, vec2 max, float size, Color color);

    // Every canvas in the world, in sort order, each in tree order.
    void gatherCanvases(World& world, const CanvasFit& fit, const FontAtlas& font, PlayTracker& plays,
                        const Button* heldButton);
    void gatherWorldLabels(const std::vector<WorldLabel>& labels, const CameraView& view,
                           const FontAtlas& font);
    // The floating stick where the finger holds it.
    void joystick(const Joystick& stick);

    static Sprite spriteOf(const std::string& name);

private:
    std::vector<UiQuad> quads_;
    std::vector<GlyphQuad> scratch_;
};

} // namespace engine
