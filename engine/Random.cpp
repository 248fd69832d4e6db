// xoshiro256** seeded through splitmix64: small, fast and the same on every platform.
#include "engine/Random.h"

#include <cmath>

namespace engine {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    // k must stay between 1 and 63, since a shift by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}
} // namespace

void Random::setSeed(std::uint64_t seed) {
    // Each call advances the local seed, so the four words come from different inputs. The mix is
    // one-to-one, so at most one word is zero and the generator never gets the all-zero state it
    // could not leave.
    for (auto& s : s_) s = splitmix(seed);
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below.
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

float Random::value() {
    // The top 24 bits fit a float exactly; the largest, 16777215, divides to exactly 1.
    return static_cast<float>(next() >> 40) / static_cast<float>((1ULL << 24) - 1);
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

int Random::range(int minInclusive, int maxExclusive) {
    // Returns without drawing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first: -2000000000 to 2000000000 spans 4000000000, too big for int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(next() % span));
}

vec3 Random::pointInUnitSphere() {
    for (;;) {
        // Drawn in order: argument evaluation order is not fixed.
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        const float z = range(-1.0f, 1.0f);
        const vec3 p(x, y, z);
        // Rejecting the cube's corners keeps points uniform, so the number of draws varies.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

vec2 Random::pointInUnitCircle() {
    for (;;) {
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        const vec2 p(x, y);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

quat Random::rotation() {
    // Uniform over rotations (Shoemake).
    const float u1 = value(), u2 = value() * 6.2831853f, u3 = value() * 6.2831853f;
    // u1 never exceeds 1, so neither root gets a negative.
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

} // namespace engine
