// OpenGL's rows run bottom up; PNG's top down.
#include "platform/sdl/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>

namespace platform {

Screenshot Screenshot::capture(int width, int height) {
    Screenshot shot;
    // An empty size returns a shot of 0 by 0 without touching GL, and save() turns that into an
    // error.
    if (width <= 0 || height <= 0) return shot;
    shot.width_ = width;
    shot.height_ = height;
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<unsigned char> rgba(w * h * 4);
    // Rows must come back without padding, because the offsets below count exactly w * 4 bytes a
    // row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    shot.rgb_.resize(w * h * 3);
    for (std::size_t y = 0; y < h; ++y) {
        // Turns the picture over: with h = 3, output row 0 comes from GL's row 2 and output row 2
        // from GL's row 0.
        const unsigned char* src = rgba.data() + (h - 1 - y) * w * 4;
        unsigned char* dst = shot.rgb_.data() + y * w * 3;
        // Three of each pixel's four bytes are copied, so alpha is dropped.
        for (std::size_t x = 0; x < w; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
    }
    return shot;
}

bool Screenshot::save(const std::string& path, std::string& error) const {
    if (width_ <= 0 || height_ <= 0) {
        error = "the window has no pixels to write to " + path;
        return false;
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 3, rgb_.data(), width_ * 3)) {
        error = "the screenshot cannot be written to " + path;
        return false;
    }
    return true;
}

} // namespace platform
