// Draws a UiDrawList in one instanced draw, over whatever the scene left on screen; the
// catalogue's sprite recipes sit in a float texture the shader reads.
#pragma once

#include "platform/sdl/GlProgram.h"
#include "platform/sdl/UiDrawList.h"

#include <filesystem>
#include <string>

namespace platform {

class Catalogue;
class FontAtlas;

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs a current GL context; uploads the font atlas and the sprite recipes.
    bool init(const std::filesystem::path& shaderFolder, const FontAtlas& font, const Catalogue& catalogue,
              std::string& error);
    // Returns the number of draw calls made. Glyphs the font has drawn since reach the texture
    // first.
    int draw(const UiDrawList& list, engine::vec2 screen);

private:
    GlProgram program_;
    const FontAtlas* atlas_ = nullptr;
    unsigned vao_ = 0, cornerBuffer_ = 0, instanceBuffer_ = 0, fontTexture_ = 0, recipeTexture_ = 0;
    int screen_ = -1, font_ = -1, recipes_ = -1;
};

} // namespace platform
