/*
 * Runs outlines through PolygonPartition::ConvexPieces and judges the pieces by geometry, so
 * another valid way of cutting would pass too. Each OutlineCase pairs an outline with an area
 * worked out independently, and the parameterised test measures the returned pieces against it.
 * Separate edge cases cover outlines that cannot be partitioned in full, where the result's
 * complete flag must be false.
 */
#include "platform/physics2d/PolygonPartition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vexa {
namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

std::vector<Vector2> Regular(int n, float radius) {
    std::vector<Vector2> out;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

// Corners alternate between radius 2 and 0.7, so every inner one is reflex and the outline must be
// cut.
std::vector<Vector2> Star(int spikes) {
    std::vector<Vector2> out;
    for (int i = 0; i < 2 * spikes; ++i) {
        const float a = kPi * static_cast<float>(i) / static_cast<float>(spikes);
        const float r = i % 2 == 0 ? 2.0f : 0.7f;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

struct OutlineCase {
    // Becomes the test's suffix, so it must be unique and use only letters, digits and
    // underscores.
    std::string name;
    std::vector<Vector2> outline;
    float area; // of the outline, without its redundant points
};

class ConvexPieces : public ::testing::TestWithParam<OutlineCase> {};

// Whatever the outline, the pieces are convex, counter-clockwise, small enough for the library,
// and cover exactly the outline's area.
TEST_P(ConvexPieces, CoverTheOutlineWithSmallConvexPieces) {
    const auto& c = GetParam();
    const auto result = PolygonPartition::ConvexPieces(c.outline, 8, 0.005f);
    EXPECT_TRUE(result.complete);
    ASSERT_FALSE(result.pieces.empty());
    float total = 0;
    for (const auto& piece : result.pieces) {
        ASSERT_GE(piece.size(), 3u);
        ASSERT_LE(piece.size(), 8u);
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const Vector2 a = piece[i], b = piece[(i + 1) % piece.size()], d = piece[(i + 2) % piece.size()];
            // A left turn gives a positive cross product; the small negative allowance lets
            // rounding on nearly straight corners pass.
            EXPECT_GE(Cross(b - a, d - b), -1e-6f) << c.name << ": reflex corner in a piece";
        }
        // Signed, so a clockwise piece would lower the total instead of passing unnoticed.
        total += PolygonPartition::SignedArea(piece);
    }
    EXPECT_NEAR(total, c.area, 1e-4f * std::max(1.0f, c.area)) << c.name;
}

// Expected areas are sums of triangles about the centre: the star has 14, each 0.5 * 2 * 0.7 *
// sin(pi / 7). The 20-gon is already convex but exceeds 8 corners, so it still has to be split.
INSTANTIATE_TEST_SUITE_P(
    Outlines, ConvexPieces,
    ::testing::Values(
        OutlineCase{"clockwise_square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        OutlineCase{"u_shape",
                    {{-1.5f, -1}, {1.5f, -1}, {1.5f, 1}, {0.5f, 1}, {0.5f, 0}, {-0.5f, 0}, {-0.5f, 1}, {-1.5f, 1}},
                    5},
        // Repeated points and points on straight runs are dropped, not turned into slivers.
        OutlineCase{"redundant_points",
                    {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 1.0001f}, {1, 1}, {0, 1}, {0, 0.5f}},
                    2},
        OutlineCase{"twenty_gon", Regular(20, 1), 10 * std::sin(2 * kPi / 20)},
        OutlineCase{"star", Star(7), 7 * 2.0f * 0.7f * std::sin(kPi / 7)}),
    [](const auto& param) { return param.param.name; });

TEST(ConvexPiecesEdge, CrossingOrFlatOutlinesAreReportedIncomplete) {
    // The first and third edges cross at (1, 1).
    const std::vector<Vector2> bowtie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    EXPECT_FALSE(PolygonPartition::ConvexPieces(bowtie).complete);
    const std::vector<Vector2> flat = {{0, 0}, {1, 0}, {2, 0}, {1, 0.001f}};
    const auto result = PolygonPartition::ConvexPieces(flat);
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.pieces.empty());
}

} // namespace
} // namespace vexa
