// A PNG of what the window shows, read back from the frame just drawn.
#pragma once

#include <string>
#include <vector>

namespace platform {

class Screenshot {
public:
    // Reads the back buffer (call after drawing, before the swap); the slow part, the PNG,
    // can wait until the frame is on screen.
    static Screenshot capture(int width, int height);
    // False with `error` set when the file cannot be written.
    bool save(const std::string& path, std::string& error) const;
    static bool write(const std::string& path, int width, int height, std::string& error) {
        return capture(width, height).save(path, error);
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> rgb_;
};

} // namespace platform
