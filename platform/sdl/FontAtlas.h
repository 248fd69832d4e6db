// The interface font: glyphs of a TrueType file baked once into a distance-field atlas, so
// text stays sharp from a small price tag to the title, and can carry an outline.
#pragma once

#include "engine/Math.h"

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
    // One byte per texel, row 0 at the top; 128 is the glyph's edge.
    const std::vector<unsigned char>& pixels() const { return pixels_; }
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
        float advance = 0; // ems
        int index = 0;     // in the font
    };
    const Glyph* glyph(char32_t c) const;
    float kerning(const Glyph& a, const Glyph& b) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::map<char32_t, Glyph> glyphs_;
    std::vector<unsigned char> pixels_;
    int width_ = 0, height_ = 0;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0, fieldRange_ = 0;
};

} // namespace platform
