// A four-corner strip per quad; the atlas is a one-channel texture of distances.
#include "platform/sdl/UiRenderer.h"

#include "platform/sdl/Catalogue.h"
#include "platform/sdl/FontAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

using engine::vec2;
using engine::vec4;

// Turns the frame's quads into per-instance vertex data and draws them as one instanced strip.
// init runs once and builds the program, the vertex layout and the two textures; draw then refills
// the instance buffer and sends the atlas rows that changed. init must succeed before a non-empty
// list is drawn. The font is kept by pointer and must outlive the drawing, while the catalogue is
// read only in init.
static_assert(sizeof(UiQuad) == 4 * sizeof(vec4), "the interface instance reads four vec4s");

// A name stays zero until init creates it, so a renderer that was never set up skips these calls;
// otherwise the GL context must still be current.
UiRenderer::~UiRenderer() {
    if (cornerBuffer_) glDeleteBuffers(1, &cornerBuffer_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (recipeTexture_) glDeleteTextures(1, &recipeTexture_);
}

bool UiRenderer::init(const std::filesystem::path& shaderFolder, const FontAtlas& font,
                      const Catalogue& catalogue, std::string& error) {
    if (!program_.load(shaderFolder, "ui", error)) return false;
    screen_ = program_.uniform("u_screen");
    font_ = program_.uniform("u_font");
    recipes_ = program_.uniform("u_recipes");

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &cornerBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &instanceBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Attributes 1 to 4 are the members of UiQuad, at byte offsets 0, 16, 32 and 48. The divisor
    // moves them on once per quad, while attribute 0 steps through the corners.
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(1 + a);
        glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, sizeof(UiQuad),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a * sizeof(vec4))));
        glVertexAttribDivisor(1 + a, 1);
    }
    glBindVertexArray(0);

    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // Rows are packed at one byte per texel; the default alignment of 4 would skew a width that is
    // not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.pixels().data());
    atlas_ = &font;
    // The whole atlas has just gone up, so rows noted as changed until now are dropped rather than
    // sent again.
    font.takeChangedRows();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Whole rows of the table; float textures are read texel by texel, never filtered.
    const int width = Catalogue::kTableWidth;
    std::vector<vec4> table = catalogue.recipeTable();
    // Rounds up: 5 texels in a width of 4 give (5 + 4 - 1) / 4 = 2 rows, padded below to 8 texels
    // because the upload reads full rows. An empty table still gets one row.
    const int rows = std::max(1, static_cast<int>((table.size() + width - 1) / width));
    table.resize(static_cast<std::size_t>(rows * width), vec4(0));
    glGenTextures(1, &recipeTexture_);
    glBindTexture(GL_TEXTURE_2D, recipeTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, rows, 0, GL_RGBA, GL_FLOAT, table.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

int UiRenderer::draw(const UiDrawList& list, vec2 screen) {
    const auto& quads = list.quads();
    if (quads.empty()) return 0;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(UiQuad)), quads.data(),
                 GL_STREAM_DRAW);
    program_.use();
    glUniform2f(screen_, screen.x, screen.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // The end row is not included: 10 and 14 send four rows, starting 10 * width bytes into the
    // pixels. The atlas must keep the size it had in init.
    if (const auto [first, end] = atlas_->takeChangedRows(); end > first) {
        const int width = atlas_->width();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, width, end - first, GL_RED, GL_UNSIGNED_BYTE,
                        atlas_->pixels().data() +
                            static_cast<std::size_t>(first) * static_cast<std::size_t>(width));
    }
    glUniform1i(font_, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, recipeTexture_);
    glUniform1i(recipes_, 1);
    glActiveTexture(GL_TEXTURE0);
    // Without the depth test, the order of the list alone decides what covers what.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // A source factor of one expects colours already multiplied by their alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return 1;
}

} // namespace platform
