// The frame's clocks. During physics-step hooks `deltaTime` is the physics step.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    double time = 0.0;         // scaled seconds since start
    double unscaledTime = 0.0; // real seconds since start
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = -1;
    std::int64_t frameCount = 0;
    std::int64_t physicsStepCount = 0;
    bool inPhysicsStep = false;
};

} // namespace engine
