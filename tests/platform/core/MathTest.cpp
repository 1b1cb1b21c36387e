#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>

namespace vexa::testing {
namespace {

// The turn as glm builds it, one axis after another, with no shortcut for zero angles.
Quaternion ByAngleAxis(Vector3 degrees) {
    return glm::angleAxis(degrees.y * kDeg2Rad, Vector3{0, 1, 0}) *
           glm::angleAxis(degrees.x * kDeg2Rad, Vector3{1, 0, 0}) *
           glm::angleAxis(degrees.z * kDeg2Rad, Vector3{0, 0, 1});
}

std::array<std::uint32_t, 4> Bits(Quaternion q) {
    return {std::bit_cast<std::uint32_t>(q.w), std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
            std::bit_cast<std::uint32_t>(q.z)};
}

// Rotations kept and compared as bits elsewhere (poses pushed to physics, saved scenes) must not
// change in the last bit when an angle is zero, whatever the sign of that zero.
TEST(MathTest, EulerDegreesIsBitForBitTheAxisTurnsWithZeroAngles) {
    const Vector3 cases[] = {
        {0, 0, 0},       {-0.0f, 0, 0},      {0, -0.0f, -0.0f}, {0, 0, 37.5f},   {0, -90, 0},
        {12, 0, 0},      {-0.0f, 45, -0.0f}, {30, 0, -120},     {1e-40f, 0, 5},  {-7, 200, 0.25f},
        {0, 0, -1e-30f}, {180, -0.0f, 180},  {0, 720, 0},       {-45, -45, -45}, {0.001f, 0, 0},
    };
    for (const Vector3 degrees : cases) {
        EXPECT_EQ(Bits(EulerDegrees(degrees)), Bits(ByAngleAxis(degrees)))
            << degrees.x << ", " << degrees.y << ", " << degrees.z;
    }
}

} // namespace
} // namespace vexa::testing
