// The interface font: glyphs of a TrueType file baked into a distance-field atlas, so text
// stays sharp from a small price tag to the title, and can carry an outline. Every glyph has
// its place in the atlas from the start, but its field is only drawn there when text first
// uses it (or when there is time to spare), so opening the window waits for no glyph.
#pragma once

#include "engine/Math.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using engine::vec2;

struct GlyphQuad {
    vec2 min, max;     // pixels, origin bottom left
    vec2 uvMin, uvMax; // in the atlas; uvMin is the glyph's top-left texel row
};

class FontAtlas {
public:
    // Null with `error` naming the file when it cannot be read or is not a font.
    static std::unique_ptr<FontAtlas> load(const std::string& path, std::string& error);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // One byte per texel, row 0 at the top; 128 is the glyph's edge. Glyphs not yet used are
    // blank.
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    // The rows [first, end) drawn into since the last call (empty when none), for whoever keeps
    // a copy of the pixels up to date.
    std::pair<int, int> takeChangedRows() const;
    // Draws up to `count` glyphs no text has used yet; false once every glyph is drawn.
    bool bakeAhead(int count) const;
    // Draws the glyphs of `text` not drawn yet.
    void bakeText(std::string_view text) const;
    // Draws the glyphs not drawn yet whose code points are at most `last`, in order, until
    // `stop` is set.
    void bakeUpTo(char32_t last, const std::atomic<bool>& stop) const;
    std::size_t glyphsToBake() const { return toBake_; }
    // The distance, in ems, from the edge to where the field reaches 0 or 255.
    float fieldRange() const { return fieldRange_; }

    // Sizes are the em in pixels.
    float lineWidth(std::string_view line, float size) const;
    float ascent(float size) const { return ascent_ * size; }
    float descent(float size) const { return descent_ * size; } // below the baseline, negative
    float lineHeight(float size) const { return lineHeight_ * size; }
    // Appends the glyphs of one line whose baseline starts at `origin`.
    void layoutLine(std::string_view line, float size, vec2 origin, std::vector<GlyphQuad>& out) const;

    // The next code point of UTF-8 text; malformed bytes read as '?'.
    static char32_t nextCodePoint(std::string_view text, std::size_t& index);

private:
    FontAtlas();
    struct Glyph {
        vec2 offset{0, 0}; // ems from the pen to the quad's bottom-left
        vec2 size{0, 0};   // ems
        vec2 uvMin{0, 0}, uvMax{0, 0};
        float advance = 0;              // ems
        int index = 0;                  // in the font
        int x = 0, y = 0, w = 0, h = 0; // its place in the atlas, in texels
        bool pending = false;           // its field is still to be drawn
    };
    Glyph* glyph(char32_t c) const;
    void bake(Glyph& g) const;
    float kerning(const Glyph& a, const Glyph& b) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    // Drawing a glyph on first use changes neither its metrics nor its place, only its texels:
    // to a reader the atlas is the same before and after.
    mutable std::map<char32_t, Glyph> glyphs_;
    mutable std::vector<unsigned char> pixels_;
    mutable std::size_t toBake_ = 0;
    mutable int changedFirst_ = 0, changedEnd_ = 0;
    int width_ = 0, height_ = 0;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0, fieldRange_ = 0;
};

} // namespace platform
