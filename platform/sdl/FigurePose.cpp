// State names are matched by their start, the way the game's content names them
// ("Walk", "Harvest_1", "Sheep_0", "Fishing_2_Idle", ...).
#include "platform/sdl/FigurePose.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool isWork(std::string_view s) {
    for (std::string_view p : {"Harvest", "Sheep_", "Crab_", "Egg_", "Tomato_", "Fishing", "Climb", "Dig"})
        if (startsWith(s, p)) return true;
    return false;
}

} // namespace

glm::mat4 FigurePose::of(const AnimationController& c, double now) {
    const std::string& state = c.currentState();
    const float t = static_cast<float>(std::max(0.0, now - c.stateStartedAt()));
    float lift = 0.0f, pitch = 0.0f, roll = 0.0f, stretch = 1.0f;
    if (startsWith(state, "Walk") || startsWith(state, "Run")) {
        const float speed = std::clamp(c.getFloat("WalkingSpeed", 1.0f), 0.0f, 1.0f);
        const float phase = t * 12.0f;
        lift = 0.07f * speed * std::abs(std::sin(phase));
        roll = 4.0f * speed * std::sin(phase);
        pitch = 6.0f * speed;
    } else if (startsWith(state, "Jump")) {
        const float k = std::min(t / 0.6f, 1.0f);
        lift = 3.2f * 0.6f * k * (1.0f - k);
    } else if (startsWith(state, "Dive") || startsWith(state, "Swim")) {
        lift = -0.25f + 0.05f * std::sin(t * 4.0f);
        roll = 5.0f * std::sin(t * 3.0f);
    } else if (isWork(state)) {
        pitch = 14.0f * std::abs(std::sin(t * 9.0f));
    } else if (startsWith(state, "Idle")) {
        stretch = 1.0f + 0.015f * std::sin(t * 2.5f);
    }
    return glm::translate(glm::mat4(1.0f), vec3(0, lift, 0)) *
           glm::mat4_cast(angleAxis(pitch, vec3(1, 0, 0)) * angleAxis(roll, vec3(0, 0, 1))) *
           glm::scale(glm::mat4(1.0f), vec3(1, stretch, 1));
}

} // namespace engine
