// Draws a UiDrawList in one instanced draw, over whatever the scene left on screen.
#pragma once

#include "platform/sdl/GlProgram.h"
#include "platform/sdl/UiDrawList.h"

#include <filesystem>
#include <string>

namespace engine {

class FontAtlas;

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs a current GL context; uploads the font atlas.
    bool init(const std::filesystem::path& shaderFolder, const FontAtlas& font, std::string& error);
    // Returns the number of draw calls made.
    int draw(const UiDrawList& list, vec2 screen);

private:
    GlProgram program_;
    unsigned vao_ = 0, cornerBuffer_ = 0, instanceBuffer_ = 0, fontTexture_ = 0;
    int screen_ = -1, font_ = -1;
};

} // namespace engine
