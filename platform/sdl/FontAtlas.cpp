// The glyphs the game's texts use (ASCII, Latin-1 and a few signs), as stb_truetype's signed
// distance fields packed on shelves into one texture; each field is drawn when first needed.
#include "platform/sdl/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace platform {

using namespace engine;

namespace {

// Loading measures the whole character set and reserves each glyph's rectangle in the texture,
// without rasterising anything. Measuring and laying out text then decode UTF-8, look glyphs up
// and walk a pen in ems, multiplying by the size at the end. A glyph's field is drawn by one
// routine, reached from text layout or from the calls that bake in advance. That routine shares
// the pixels, the count of pending glyphs and the range of changed rows with its callers, and a
// copy of the texture is kept current by taking that range.
constexpr float kBakeSize = 48.0f; // em in pixels of the baked glyphs
constexpr int kPadding = 6;        // texels of field around each glyph
constexpr int kAtlasWidth = 1024;

std::vector<char32_t> codePoints() {
    std::vector<char32_t> list;
    for (char32_t c = 32; c < 127; ++c) list.push_back(c);
    for (char32_t c = 160; c < 256; ++c) list.push_back(c);
    for (char32_t c : {U'\u2022', U'\u2026', U'\u20AC', U'\u2191', U'\u2193', U'\u2713', U'\u00D7'})
        list.push_back(c);
    return list;
}

} // namespace

// stb_truetype keeps a pointer into the font's bytes rather than a copy, so `file` must stay
// unchanged for as long as `info` is used.
struct FontAtlas::Impl {
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    float scale = 1.0f;
};

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {
}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "the font " + path + " cannot be read";
        return nullptr;
    }
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    Impl& impl = *atlas->impl_;
    impl.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file has no bytes to probe, so it takes the same failure path as data that is not a
    // font.
    const int offset = impl.file.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl.file.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl.info, impl.file.data(), offset)) {
        error = "the font " + path + " is not a TrueType font";
        return nullptr;
    }
    impl.scale = stbtt_ScaleForMappingEmToPixels(&impl.info, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &gap);
    // Turns font units into ems: in a font of 2048 units per em the scale is 48 / 2048, so this is
    // 1 / 2048.
    const float emPerUnit = impl.scale / kBakeSize;
    atlas->ascent_ = static_cast<float>(ascent) * emPerUnit;
    atlas->descent_ = static_cast<float>(descent) * emPerUnit;
    atlas->lineHeight_ = static_cast<float>(ascent - descent + gap) * emPerUnit;
    // 6 texels of a 48 pixel em make 0.125 em.
    atlas->fieldRange_ = static_cast<float>(kPadding) / kBakeSize;

    // Every glyph's box is known without drawing it (the box stb draws the field in), so the
    // atlas is laid out whole now and filled in later.
    struct Placed {
        char32_t c;
        Glyph glyph;
    };
    std::vector<Placed> placed;
    for (char32_t c : codePoints()) {
        const int index = stbtt_FindGlyphIndex(&impl.info, static_cast<int>(c));
        // Index 0 means the font lacks the character, which then gets no entry and is shown as
        // '?'. The space is kept regardless, or gaps between words would turn into question marks.
        if (index == 0 && c != U' ') continue;
        Placed p{c, {}};
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&impl.info, index, &advance, &bearing);
        p.glyph.index = index;
        p.glyph.advance = static_cast<float>(advance) * emPerUnit;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&impl.info, index, impl.scale, impl.scale, 0.0f, 0.0f, &x0, &y0, &x1,
                                        &y1);
        // An empty box, as a space has, leaves the size at zero and nothing pending, so only the
        // advance counts.
        if (x0 != x1 && y0 != y1) {
            x0 -= kPadding;
            y0 -= kPadding;
            x1 += kPadding;
            y1 += kPadding;
            p.glyph.w = x1 - x0;
            p.glyph.h = y1 - y0;
            p.glyph.pending = true;
            // stb's offsets point down from the baseline to the bitmap's top row.
            p.glyph.offset = vec2(static_cast<float>(x0), -static_cast<float>(y0 + p.glyph.h)) / kBakeSize;
            p.glyph.size = vec2(static_cast<float>(p.glyph.w), static_cast<float>(p.glyph.h)) / kBakeSize;
        }
        placed.push_back(p);
    }
    // Shelves, tallest glyphs first.
    std::vector<Placed*> order;
    // The pointers are taken only once `placed` is complete, since its growth could move the
    // elements.
    for (Placed& p : placed) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(),
                     [](const Placed* a, const Placed* b) { return a->glyph.h > b->glyph.h; });
    int x = 0, y = 0, shelf = 0;
    for (Placed* p : order) {
        if (!p->glyph.pending) continue;
        if (x + p->glyph.w > kAtlasWidth) {
            x = 0;
            // The spare texel between shelves, like the one between neighbours, keeps filtering
            // from mixing in another glyph's field.
            y += shelf + 1;
            shelf = 0;
        }
        p->glyph.x = x;
        p->glyph.y = y;
        x += p->glyph.w + 1;
        shelf = std::max(shelf, p->glyph.h);
    }
    // Rounds up to a power of two: 300 used rows give a height of 512.
    int height = 1;
    while (height < y + shelf) height *= 2;
    atlas->width_ = kAtlasWidth;
    atlas->height_ = height;
    atlas->pixels_.assign(static_cast<std::size_t>(kAtlasWidth * height), 0);
    const vec2 texel(1.0f / static_cast<float>(kAtlasWidth), 1.0f / static_cast<float>(height));
    for (Placed& p : placed) {
        Glyph& g = p.glyph;
        if (g.pending) {
            g.uvMin = vec2(static_cast<float>(g.x), static_cast<float>(g.y)) * texel;
            g.uvMax = vec2(static_cast<float>(g.x + g.w), static_cast<float>(g.y + g.h)) * texel;
        }
        atlas->glyphs_[p.c] = g;
    }
    // A sign listed twice keeps its last place.
    for (const auto& [c, g] : atlas->glyphs_) atlas->toBake_ += g.pending ? 1 : 0;
    return atlas;
}

// Needs i < s.size() and moves i on by at least one byte, so loops over text end. The lead byte
// gives the number of continuation bytes, each adding six bits: C3 A9 gives 3, then 3 << 6 | 0x29
// = 0xE9.
char32_t FontAtlas::nextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return U'?';
    }
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed; the next call reads it as a start, so a cut-off
        // sequence does not swallow the character after it.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return U'?';
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

void FontAtlas::bake(Glyph& g) const {
    if (!g.pending) return;
    // Cleared before drawing, so a glyph for which stb returns no bitmap is not tried again and
    // the count still reaches zero.
    g.pending = false;
    --toBake_;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The edge is 128 and each texel of distance changes the value by 128 / 6, so the field runs
    // out just at the border of the padding.
    unsigned char* bitmap = stbtt_GetGlyphSDF(&impl_->info, impl_->scale, g.index, kPadding, 128,
                                              128.0f / static_cast<float>(kPadding), &w, &h, &xoff, &yoff);
    if (!bitmap) return;
    // The field is the size its place was laid out for; were stb ever to differ, it is cut to
    // its place rather than spill into a neighbour's.
    const int rows = std::min(h, g.h), columns = std::min(w, g.w);
    for (int row = 0; row < rows; ++row)
        std::copy_n(bitmap + row * w, columns, pixels_.begin() + (g.y + row) * width_ + g.x);
    stbtt_FreeSDF(bitmap, nullptr);
    // An empty range is replaced rather than widened; otherwise its 0 would pull the first row to
    // the top of the atlas.
    if (changedEnd_ <= changedFirst_) {
        changedFirst_ = g.y;
        changedEnd_ = g.y + rows;
    } else {
        changedFirst_ = std::min(changedFirst_, g.y);
        changedEnd_ = std::max(changedEnd_, g.y + rows);
    }
}

// Reading also resets the range, so rows go to one caller only, which must copy them before
// dropping the result.
std::pair<int, int> FontAtlas::takeChangedRows() const {
    const std::pair<int, int> rows{changedFirst_, changedEnd_};
    changedFirst_ = changedEnd_ = 0;
    return rows;
}

// Goes by ascending code point; glyphs already drawn do not use up `count`.
bool FontAtlas::bakeAhead(int count) const {
    for (auto it = glyphs_.begin(); it != glyphs_.end() && count > 0 && toBake_ > 0; ++it) {
        if (!it->second.pending) continue;
        bake(it->second);
        --count;
    }
    return toBake_ > 0;
}

// A character the font lacks bakes the '?' that stands in for it.
void FontAtlas::bakeText(std::string_view text) const {
    for (std::size_t i = 0; i < text.size();)
        if (Glyph* g = glyph(nextCodePoint(text, i))) bake(*g);
}

void FontAtlas::bakeUpTo(char32_t last, const std::atomic<bool>& stop) const {
    // `stop` is tested before each glyph, so one already being drawn is finished first.
    for (auto it = glyphs_.begin(); it != glyphs_.end() && it->first <= last && !stop; ++it) bake(it->second);
}

// Null only when the font has neither the character nor '?'; callers then skip it.
FontAtlas::Glyph* FontAtlas::glyph(char32_t c) const {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return &it->second;
    if (auto it = glyphs_.find(U'?'); it != glyphs_.end()) return &it->second;
    return nullptr;
}

float FontAtlas::kerning(const Glyph& a, const Glyph& b) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, a.index, b.index)) * impl_->scale /
           kBakeSize;
}

// Advances the pen exactly as layoutLine does, so change both together or aligned text will drift.
// It bakes nothing, as the metrics are known from loading.
float FontAtlas::lineWidth(std::string_view line, float size) const {
    float pen = 0.0f;
    const Glyph* previous = nullptr;
    for (std::size_t i = 0; i < line.size();) {
        const Glyph* g = glyph(nextCodePoint(line, i));
        if (!g) continue;
        if (previous) pen += kerning(*previous, *g);
        pen += g->advance;
        previous = g;
    }
    return pen * size;
}

void FontAtlas::layoutLine(std::string_view line, float size, vec2 origin,
                           std::vector<GlyphQuad>& out) const {
    float pen = 0.0f;
    const Glyph* previous = nullptr;
    for (std::size_t i = 0; i < line.size();) {
        Glyph* g = glyph(nextCodePoint(line, i));
        if (!g) continue;
        if (previous) pen += kerning(*previous, *g);
        // Glyphs without a picture add no quad but still move the pen. Baking does not alter the
        // texture coordinates, so quads made earlier remain valid.
        if (g->size.x > 0) {
            if (g->pending) bake(*g);
            const vec2 min = origin + (vec2(pen, 0) + g->offset) * size;
            out.push_back({min, min + g->size * size, g->uvMin, g->uvMax});
        }
        pen += g->advance;
        previous = g;
    }
}

} // namespace platform
