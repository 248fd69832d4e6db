// The pointer (touch or mouse) and keyboard as the platform last saw them, in screen pixels
// with the origin at the bottom left.
#pragma once

#include "engine/Math.h"

#include <set>
#include <string>

namespace engine {

struct Input {
    vec2 pointerPosition{0, 0};
    bool pointerDown = false;
    std::set<std::string> keysDown;
    bool keyDown(const std::string& key) const { return keysDown.count(key) != 0; }
};

struct Screen {
    int width = 1080;
    int height = 1920;
};

} // namespace engine
