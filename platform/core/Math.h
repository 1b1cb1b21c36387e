#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <climits>

namespace vexa {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

// Red, green, blue, alpha in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kNormalizeEpsilon = 0.00001f;
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// Unit vector along v; the zero vector when v is no longer than kNormalizeEpsilon.
Vector2 Normalized(Vector2 v);
Vector3 Normalized(Vector3 v);

// Rotation from Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
Quaternion EulerDegrees(Vector3 degrees);
inline Quaternion EulerDegrees(float x, float y, float z) { return EulerDegrees(Vector3{x, y, z}); }
// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 ToEulerDegrees(Quaternion q);
// Rotation of `degrees` about `axis` (need not be normalised).
Quaternion AngleAxis(float degrees, Vector3 axis);
// Rotation whose forward (+z) looks along `forward` with `up` kept as near as possible.
Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});

Color Lerp(Color a, Color b, float t);

// a + b held at the ends of int's range: saved balances and counters (coins, hints, the level
// number) stop at the edge instead of wrapping round to the other end.
constexpr int AddSaturated(int a, int b) noexcept {
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

} // namespace vexa
