/*
 * Checks the seeded random generator and a few vector and rotation helpers. Integer ranges leave
 * out their upper bound while float ranges include it.
 */
#include "platform/core/Random.h"
#include "platform/core/Math.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(RandomTest, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const auto x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        // One difference in a hundred draws is enough, since two seeds may agree on a single value
        // by chance.
        differs |= x != c.NextUInt();
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, IntegersStopOneBelowTheUpperBound) {
    Random random(7);
    int seen[5] = {};
    for (int i = 0; i < 5000; ++i) {
        const int v = random.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        ++seen[v + 2];
    }
    // 5000 draws give about 1000 for each value, so 800 leaves room for chance; the fixed seed
    // makes the outcome repeat.
    for (int count : seen) EXPECT_GT(count, 800); // roughly uniform over the five values
    // An empty or reversed range gives its first argument.
    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(5, 1), 5);
}

TEST(RandomTest, FloatsCoverTheClosedInterval) {
    Random random(3);
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = random.Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

TEST(MathTest, NormalizingATinyVectorGivesZero) {
    EXPECT_EQ(Normalized(Vector3{0.000005f, 0, 0}), (Vector3{0, 0, 0}));
    EXPECT_EQ(Normalized(Vector2{0, 0.00001f}), (Vector2{0, 0}));
    const Vector3 n = Normalized(Vector3{3, 0, 4});
    EXPECT_NEAR(n.x, 0.6f, 1e-6f);
    EXPECT_NEAR(n.z, 0.8f, 1e-6f);
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 90, 0}, {30, 45, 10}, {0, 270, 0}, {350, 10, 0}, {0, 0, 180}};
    for (const Vector3& degrees : cases) {
        const Quaternion q = EulerDegrees(degrees);
        const Quaternion back = EulerDegrees(ToEulerDegrees(q));
        // The quaternions are compared, not the angles, because different angles can mean the same
        // turn. The absolute value is needed since q and -q are one rotation.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << degrees.x << " " << degrees.y << " " << degrees.z;
    }
    // Yaw of 90 degrees turns forward (+z) to +x.
    const Vector3 f = EulerDegrees(0, 90, 0) * Vector3{0, 0, 1};
    EXPECT_NEAR(f.x, 1, 1e-6f);
    EXPECT_NEAR(f.z, 0, 1e-6f);
}

} // namespace
} // namespace vexa
