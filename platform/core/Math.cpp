#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace vexa {

Vector2 Normalized(Vector2 v) {
    const float length = glm::length(v);
    return length > kNormalizeEpsilon ? v / length : Vector2{0, 0};
}

Vector3 Normalized(Vector3 v) {
    const float length = glm::length(v);
    return length > kNormalizeEpsilon ? v / length : Vector3{0, 0, 0};
}

namespace {
// glm::angleAxis, without the library's sine and cosine for a zero angle (most Euler triples turn
// about one axis): of a zero they are exactly that zero and 1, so the result is the same bits.
Quaternion AxisTurn(float radians, Vector3 axis) {
    if (radians == 0) return Quaternion(1.0f, axis * (radians * 0.5f));
    return glm::angleAxis(radians, axis);
}
} // namespace

Quaternion EulerDegrees(Vector3 degrees) {
    const Quaternion qx = AxisTurn(degrees.x * kDeg2Rad, Vector3{1, 0, 0});
    const Quaternion qy = AxisTurn(degrees.y * kDeg2Rad, Vector3{0, 1, 0});
    const Quaternion qz = AxisTurn(degrees.z * kDeg2Rad, Vector3{0, 0, 1});
    return qy * qx * qz;
}

namespace {
// fmod keeps the sign of its input, so -90 stays -90 and then becomes 270. The second test catches
// tiny negatives such as -1e-9, where adding 360 rounds to exactly 360.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}
} // namespace

Vector3 ToEulerDegrees(Quaternion q) {
    // Inverse of qy * qx * qz: read the rotated axes of the matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; forward = m[2], up = m[1], right = m[0].
    const float sinX = -m[2][1];
    float x, y, z;
    // In this order m[2][1] is -sin(x), and the entries read by the two atan2 calls for y and z
    // all carry a factor cos(x). Near 90 degrees of pitch that factor vanishes and y and z can no
    // longer be told apart.
    if (std::fabs(sinX) < 0.99999f) {
        x = std::asin(std::clamp(sinX, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: put the whole turn into y.
        x = sinX > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = Normalized(axis);
    if (unit == Vector3{0, 0, 0}) return Quaternion{1, 0, 0, 0};
    return glm::angleAxis(degrees * kDeg2Rad, unit);
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = Normalized(forward);
    if (f == Vector3{0, 0, 0}) return Quaternion{1, 0, 0, 0};
    Vector3 right = glm::cross(up, f);
    // When `up` is parallel to f their cross product vanishes, so the x axis stands in for it.
    // Looking along (0, 1, 0) with the default up gives right = (0, 0, 1).
    if (glm::length(right) < kNormalizeEpsilon) right = glm::cross(Vector3{1, 0, 0}, f);
    right = glm::normalize(right);
    // f and right are perpendicular unit vectors, so this one has unit length too, and the three
    // columns form the pure rotation quat_cast needs.
    const Vector3 trueUp = glm::cross(f, right);
    glm::mat3 m;
    m[0] = right;
    m[1] = trueUp;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

// t is not clamped: values outside 0..1 carry the channels past a or b.
Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace vexa
