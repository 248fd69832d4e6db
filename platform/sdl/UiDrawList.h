// The interface of a frame as quads in screen pixels, in drawing order: world labels, the
// joystick, then the canvases (each in tree order), so an open panel covers the stick. Every sprite is drawn
// by the interface shader from its catalogue recipe; text comes from the font atlas. One list, one instanced
// draw.
#pragma once

#include "platform/sdl/CanvasFit.h"
#include "platform/sdl/Catalogue.h"
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/SceneDrawList.h"

#include "engine/Joystick.h"
#include "engine/Math.h"
#include "engine/Ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace platform {

class PlayTracker;

struct UiQuad {
    engine::vec4 rect;  // x0, y0, x1, y1 in screen pixels
    engine::vec4 uv;    // glyphs: u0, v at the bottom, u1, v at the top; sprites: first texel, texels,
                        // softness, 1 when stretched by the fill amount
    engine::vec4 color; // the image's or the text's colour
    engine::vec4 shape; // x 0 for a glyph, 1 for a sprite; y fill amount (glyphs: outline); z margin in
                        // pixels for a shadow; w highlight
    bool isGlyph() const { return shape.x < 0.5f; }
};

class UiDrawList {
public:
    explicit UiDrawList(const Catalogue& catalogue) : catalogue_(&catalogue) {}

    void clear() { quads_.clear(); }
    const std::vector<UiQuad>& quads() const { return quads_; }

    // A sprite filling the box (screen pixels); shapes with a drop shadow grow a margin.
    void sprite(const SpriteRecipe& sprite, engine::vec2 min, engine::vec2 max, engine::Color color,
                float fill = 1.0f, float highlight = 0.0f);
    // Outline widths in the font's distance field (0.5 is as wide as the field reaches).
    static constexpr float kCanvasOutline = 0.2f, kWorldOutline = 0.4f, kWidestOutline = 0.48f;
    // Lines centred in the box, shrunk to fit its width when too wide; size is the em in pixels.
    // A negative outline lets the colour choose: light text gets the canvas outline, dark none.
    void text(const FontAtlas& font, std::string_view text, engine::vec2 min, engine::vec2 max, float size,
              engine::Color color, float outline = -1.0f);

    // The held joystick, then every canvas in the world over it, in sort order, each in tree
    // order: a panel that opens covers the stick.
    void gatherCanvases(engine::World& world, const CanvasFit& fit, const FontAtlas& font, PlayTracker& plays,
                        const engine::Button* heldButton, const engine::Joystick* stick = nullptr);
    void gatherWorldLabels(const std::vector<WorldLabel>& labels, const CameraView& view,
                           const FontAtlas& font);
    // The floating stick where the finger holds it; its places and range are canvas units.
    void joystick(const engine::Joystick& stick, const CanvasFit& fit);

    const Catalogue& catalogue() const { return *catalogue_; }

private:
    const Catalogue* catalogue_;
    std::vector<UiQuad> quads_;
    std::vector<GlyphQuad> scratch_;
};

} // namespace platform
