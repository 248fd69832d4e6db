// Vector and rotation helpers named for what the game uses. World axes: +x right, +y up,
// +z forward; a positive yaw turns +z towards +x; euler(x, y, z) = rotY(y) * rotX(x) * rotZ(z).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Color = glm::vec4;

inline constexpr float kEpsilon = 1e-5f;

float clamp01(float t);
float lerp(float a, float b, float t); // t clamped to [0, 1]
vec3 lerp(vec3 a, vec3 b, float t);    // t clamped
vec4 lerp(vec4 a, vec4 b, float t);    // t clamped
float inverseLerp(float a, float b, float value);
quat nlerp(quat a, quat b, float t);   // normalised linear interpolation, shortest way, t clamped
quat slerp(quat a, quat b, float t);   // t clamped
quat euler(float x, float y, float z); // degrees
quat euler(vec3 degrees);
vec3 eulerDegrees(quat q); // degrees, each in [0, 360)
quat angleAxis(float degrees, vec3 axis);
quat lookRotation(vec3 forward, vec3 up = vec3(0, 1, 0));
quat rotateTowards(quat from, quat to, float maxDegrees);
float angleBetween(quat a, quat b); // degrees
vec3 moveTowards(vec3 current, vec3 target, float maxDistance);
float moveTowards(float current, float target, float maxDelta);
float distance(vec3 a, vec3 b);
float sqrDistance(vec3 a, vec3 b);
float magnitude(vec3 v);
vec3 normalizeSafe(vec3 v); // the zero vector stays zero

// One step of a critically damped spring towards `target` (smoothing time in seconds, no
// speed limit); `velocity` carries the spring's state between steps.
vec3 smoothDampStep(vec3 current, vec3 target, vec3& velocity, float smoothTime, float frameTime);
float smoothDampStep(float current, float target, float& velocity, float smoothTime, float frameTime);

} // namespace engine
