// The headless platform: a virtual clock of fixed frame time and no window. Game seconds
// run as fast as the machine allows; tests and the autoplay feed its input.
#pragma once

#include "engine/Platform.h"

#include <functional>

namespace engine {
class World;
}

namespace platform {

using engine::World;

class HeadlessPlatform final : public engine::Platform {
public:
    explicit HeadlessPlatform(float frameTime = 1.0f / 60.0f) : frameTime_(frameTime) {}

    float frameTime() const { return frameTime_; }
    // Called at the start of every frame, before the game reads input.
    std::function<void(World&)> onPollInput;

    void pollInput(World& world) override {
        if (onPollInput) onPollInput(world);
    }
    void draw(World&) override { ++framesDrawn_; }
    long framesDrawn() const { return framesDrawn_; }

    // Runs frames until `seconds` of game time have passed (or `stop` says so).
    void run(World& world, double seconds, const std::function<bool()>& stop = {});

private:
    float frameTime_;
    long framesDrawn_ = 0;
};

} // namespace platform
