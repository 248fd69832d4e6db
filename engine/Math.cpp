// Vector and rotation helpers on glm, in the conventions the game's content is written in.
#include "engine/Math.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

// Interpolates, builds and reads rotations, and eases values towards goals. The interpolations
// pass their parameter through clamp01, so they cannot run past either end. euler composes yaw,
// pitch and roll, and eulerDegrees takes them apart assuming that same order, so the two must
// change together. State lives in two places: euler's per-thread memo, and the velocity that a
// caller hands back to smoothDampStep each step.
float clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
vec3 lerp(vec3 a, vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}
vec4 lerp(vec4 a, vec4 b, float t) {
    return a + (b - a) * clamp01(t);
}

float inverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero. Reversed ends work: from 10 to 0, the value 2.5 gives -7.5
    // / -10 = 0.75.
    if (a == b) return 0.0f;
    return clamp01((value - a) / (b - a));
}

quat nlerp(quat a, quat b, float t) {
    t = clamp01(t);
    // q and -q are the same rotation; flipping one when the dot is negative keeps the blend on the
    // shorter way round.
    if (glm::dot(a, b) < 0.0f) b = -b;
    quat q = a * (1.0f - t) + b * t;
    return glm::normalize(q);
}

quat slerp(quat a, quat b, float t) {
    return glm::slerp(a, b, clamp01(t));
}

quat angleAxis(float degrees, vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

namespace {

quat eulerNow(float x, float y, float z) {
    return angleAxis(y, {0, 1, 0}) * angleAxis(x, {1, 0, 0}) * angleAxis(z, {0, 0, 1});
}

// Spinners turn by the same angles frame after frame, and six sines and cosines are most of a
// rotation's cost: the latest rotations are kept by the exact bits of their angles, so a repeat
// is a lookup that gives back the very same numbers.
struct EulerMemo {
    static constexpr std::size_t kSize = 64;
    struct Entry {
        std::uint32_t x = 0, y = 0, z = 0;
        bool kept = false;
        quat q{1, 0, 0, 0};
    };
    std::array<Entry, kSize> entries{};
};

} // namespace

quat euler(float x, float y, float z) {
    thread_local EulerMemo memo;
    const auto bx = std::bit_cast<std::uint32_t>(x), by = std::bit_cast<std::uint32_t>(y),
               bz = std::bit_cast<std::uint32_t>(z);
    const std::uint32_t h = (bx * 0x9e3779b1u) ^ (by * 0x85ebca77u) ^ (bz * 0xc2b2ae3du);
    // The top 6 bits of the hash pick one of 64 entries. Angles that share an entry replace each
    // other, which costs only a recomputation because the full bits are compared next.
    EulerMemo::Entry& e = memo.entries[(h >> 26) & (EulerMemo::kSize - 1)];
    if (e.kept && e.x == bx && e.y == by && e.z == bz) return e.q;
    e = {bx, by, bz, true, eulerNow(x, y, z)};
    return e.q;
}

quat euler(vec3 degrees) {
    return euler(degrees.x, degrees.y, degrees.z);
}

namespace {
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod keeps the sign, so -90 became 270 above; a tiny negative plus 360 can round to 360
    // itself, which must become 0.
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}
} // namespace

vec3 eulerDegrees(quat q) {
    // M = Ry * Rx * Rz, so M[row 1][col 2] = -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q)); // column-major: m[col][row]
    const float m12 = m[2][1];
    // Rounding can push the entry just past 1, where asin gives NaN.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of pitch, the arguments of these atan2 calls shrink towards zero
    // and no longer give a reliable yaw and roll.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: the roll folds into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

quat lookRotation(vec3 forward, vec3 up) {
    if (glm::length(forward) < kEpsilon) return quat(1, 0, 0, 0);
    const vec3 z = glm::normalize(forward);
    vec3 x = glm::cross(up, z);
    // An up parallel to forward gives a zero cross product, so a world axis well away from forward
    // takes its place.
    if (glm::length(x) < kEpsilon) x = glm::cross(std::abs(z.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0), z);
    x = glm::normalize(x);
    const vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float angleBetween(quat a, quat b) {
    // abs treats q and -q as one rotation; min keeps rounding from taking acos out of its range.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

quat rotateTowards(quat from, quat to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    if (angle < 1e-4f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

vec3 moveTowards(vec3 current, vec3 target, float maxDistance) {
    const vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDistance || len < kEpsilon) return target;
    return current + d / len * maxDistance;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float distance(vec3 a, vec3 b) {
    return glm::length(a - b);
}
float sqrDistance(vec3 a, vec3 b) {
    const vec3 d = a - b;
    return glm::dot(d, d);
}
float magnitude(vec3 v) {
    return glm::length(v);
}
vec3 normalizeSafe(vec3 v) {
    const float len = glm::length(v);
    return len < kEpsilon ? vec3(0) : v / len;
}

vec3 smoothDampStep(vec3 current, vec3 target, vec3& velocity, float smoothTime, float frameTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * frameTime;
    // Approximates exp(-x): a smoothing time of 0.2 and a frame of 0.02 give omega 10, x 0.2 and k
    // about 0.819.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const vec3 change = current - target;
    const vec3 temp = (velocity + omega * change) * frameTime;
    velocity = (velocity - omega * temp) * k;
    vec3 result = target + (change + temp) * k;
    // Never overshoot: once past the goal, stand on it.
    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = vec3(0);
    }
    return result;
}

float smoothDampStep(float current, float target, float& velocity, float smoothTime, float frameTime) {
    vec3 v(velocity, 0, 0);
    const float r = smoothDampStep(vec3(current, 0, 0), vec3(target, 0, 0), v, smoothTime, frameTime).x;
    velocity = v.x;
    return r;
}

} // namespace engine
