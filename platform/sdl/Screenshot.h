// A PNG of what the window shows, read back from the frame just drawn.
#pragma once

#include <string>

namespace platform {

class Screenshot {
public:
    // Reads the back buffer (call after drawing, before the swap). False with `error` set
    // when the file cannot be written.
    static bool write(const std::string& path, int width, int height, std::string& error);
};

} // namespace platform
