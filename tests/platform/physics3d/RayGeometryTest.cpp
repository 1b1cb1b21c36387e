/*
 * Checks RayBox, RaySphere, RayCapsule and ClosestOnSegment as plain functions on doubles, with no
 * engine or physics world. Each table row names a shape, a ray and the expected distance and
 * normal; Cast picks the function for the row, and one parameterized test compares the result. The
 * rows pin the edge rules: a grazing ray hits, while a ray that starts inside or has no length
 * misses.
 */
#include "platform/physics3d/RayGeometry.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vexa::physics3d {
namespace {

enum class Kind { Box, Sphere, Capsule };

// The shapes, centred on the origin: a box of half extents (1, 2, 3), a sphere of radius 2 and a
// capsule of radius 0.5 around the segment (0, -1, 0)-(0, 1, 0).
std::optional<ShapeRayHit> Cast(Kind kind, const Vec3d& origin, const Vec3d& direction, double length) {
    switch (kind) {
    case Kind::Box: return RayBox(origin, direction, length, {1, 2, 3});
    case Kind::Sphere: return RaySphere(origin, direction, length, 2);
    case Kind::Capsule: return RayCapsule(origin, direction, length, {0, -1, 0}, {0, 1, 0}, 0.5);
    }
    // Every Kind returns inside the switch, so this is reached for a value outside the enumeration
    // alone.
    return std::nullopt;
}

struct RayCase {
    const char* name;
    Kind kind;
    Vec3d origin;
    Vec3d direction;
    double length;
    std::optional<double> distance; // none: a miss
    // Left at zero in the rows that expect a miss, where it is not compared.
    Vec3d normal{0, 0, 0};
};

class RayAgainstShape : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayAgainstShape, HitsAtTheSurfaceOrMisses) {
    const RayCase& c = GetParam();
    const std::optional<ShapeRayHit> hit = Cast(c.kind, c.origin, c.direction, c.length);
    // Hit or miss must agree first; after that an expected miss ends the test, since neither side
    // has a value to dereference.
    ASSERT_EQ(hit.has_value(), c.distance.has_value());
    if (!hit) return;
    EXPECT_NEAR(hit->distance, *c.distance, 1e-12);
    EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-12);
    EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-12);
    EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-12);
}

// The capsule's top is at y = 1 + 0.5 = 1.5, so the drop from y = 5 measures 3.5 and a ray at y =
// 2 misses. The length is inclusive: the box face 4 away is hit with length 4 and missed with 3.9.
// Starting exactly on the box surface counts as a miss.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RayAgainstShape,
    ::testing::Values(
        RayCase{"box hit", Kind::Box, {-5, 0.5, 0.5}, {1, 0, 0}, 10, 4.0, {-1, 0, 0}},
        RayCase{"box hit from above", Kind::Box, {0.5, 10, 0}, {0, -1, 0}, 10, 8.0, {0, 1, 0}},
        RayCase{"box miss", Kind::Box, {-5, 2.5, 0}, {1, 0, 0}, 10, std::nullopt},
        RayCase{"box pointing away", Kind::Box, {-5, 0, 0}, {-1, 0, 0}, 10, std::nullopt},
        RayCase{"box grazing a face", Kind::Box, {-5, 2, 0}, {1, 0, 0}, 10, 4.0, {-1, 0, 0}},
        RayCase{"box from inside", Kind::Box, {0, 0, 0}, {1, 0, 0}, 10, std::nullopt},
        RayCase{"box from its surface", Kind::Box, {-1, 0, 0}, {1, 0, 0}, 10, std::nullopt},
        RayCase{"box zero length", Kind::Box, {-5, 0, 0}, {1, 0, 0}, 0, std::nullopt},
        RayCase{"box just out of reach", Kind::Box, {-5, 0, 0}, {1, 0, 0}, 3.9, std::nullopt},
        RayCase{"box just in reach", Kind::Box, {-5, 0, 0}, {1, 0, 0}, 4, 4.0, {-1, 0, 0}},
        RayCase{"sphere hit", Kind::Sphere, {0, 0, -5}, {0, 0, 1}, 10, 3.0, {0, 0, -1}},
        RayCase{"sphere miss", Kind::Sphere, {0, 2.5, -5}, {0, 0, 1}, 10, std::nullopt},
        RayCase{"sphere grazing", Kind::Sphere, {0, 2, -5}, {0, 0, 1}, 10, 5.0, {0, 1, 0}},
        RayCase{"sphere from inside", Kind::Sphere, {0, 1, 0}, {0, 0, 1}, 10, std::nullopt},
        RayCase{"sphere zero length", Kind::Sphere, {0, 0, -5}, {0, 0, 1}, 0, std::nullopt},
        RayCase{"capsule side hit", Kind::Capsule, {-5, 0.5, 0}, {1, 0, 0}, 10, 4.5, {-1, 0, 0}},
        RayCase{"capsule cap hit along the axis", Kind::Capsule, {0, 5, 0}, {0, -1, 0}, 10, 3.5, {0, 1, 0}},
        RayCase{"capsule miss above the cap", Kind::Capsule, {-5, 2, 0}, {1, 0, 0}, 10, std::nullopt},
        RayCase{"capsule grazing the side", Kind::Capsule, {-5, 0, 0.5}, {1, 0, 0}, 10, 5.0, {0, 0, 1}},
        RayCase{"capsule from inside a cap", Kind::Capsule, {0, 1.2, 0}, {0, -1, 0}, 10, std::nullopt},
        RayCase{"capsule zero length", Kind::Capsule, {-5, 0.5, 0}, {1, 0, 0}, 0, std::nullopt}),
    [](const auto& param) { return test::CaseName(param.param.name); });

TEST(ClosestOnSegment, ClampsToTheEnds) {
    const Vec3d a{0, -1, 0};
    const Vec3d b{0, 1, 0};
    EXPECT_EQ(ClosestOnSegment({3, 0.5, 0}, a, b), Vec3d(0, 0.5, 0));
    // Height 7 lies past the end at y = 1, so the result is b itself; the z offset of 2 plays no
    // part.
    EXPECT_EQ(ClosestOnSegment({0, 7, 2}, a, b), b);
    EXPECT_EQ(ClosestOnSegment({0, -7, 2}, a, b), a);
    EXPECT_EQ(ClosestOnSegment({4, 5, 6}, a, a), a); // a segment of no length is its point
}

} // namespace
} // namespace vexa::physics3d
