// Seedable random numbers: the same seed gives the same game.
#pragma once

#include "engine/Math.h"

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    std::uint64_t next();
    float value(); // [0, 1]
    float range(float minInclusive, float maxInclusive);
    int range(int minInclusive, int maxExclusive); // min when the range is empty
    vec3 pointInUnitSphere();
    vec2 pointInUnitCircle();
    quat rotation();

private:
    std::uint64_t s_[4];
};

} // namespace engine
