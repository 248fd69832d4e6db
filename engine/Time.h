// The frame's clocks. During physics-step hooks `frameTime` is the physics step.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    double gameSeconds = 0.0; // scaled seconds since start
    double realSeconds = 0.0; // real seconds since start
    float frameTime = 0.0f;
    float realFrameTime = 0.0f;
    float smoothFrameTime = 0.0f;
    float stepTime = 0.02f;
    float timeScale = 1.0f;
    float frameTimeCap = 1.0f / 3.0f;
    int frameRateTarget = -1;
    std::int64_t frames = 0;
    std::int64_t physicsSteps = 0;
    bool inPhysicsStep = false;
};

} // namespace engine
