#include "game/construction/Triangulator.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace vexa::test {
namespace {

// The plain ear-clipping method, word for word: the fast one must give the same list.
std::vector<int> ReferenceEarClipping(const std::vector<Vector2>& pts) {
    std::vector<int> result;
    const int n = static_cast<int>(pts.size());
    if (n < 3) return result;
    float area = 0;
    for (int p = n - 1, q = 0; q < n; p = q++) area += pts[p].x * pts[q].y - pts[q].x * pts[p].y;
    area *= 0.5f;
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[i] = area > 0 ? i : n - 1 - i;
    int nv = n;
    int count = 2 * nv;
    for (int at = nv - 1; nv > 2;) {
        if (count-- <= 0) return result;
        int u = at;
        if (nv <= u) u = 0;
        at = u + 1;
        if (nv <= at) at = 0;
        int w = at + 1;
        if (nv <= w) w = 0;
        const Vector2 a = pts[v[u]], b = pts[v[at]], c = pts[v[w]];
        bool ear = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) >= std::numeric_limits<float>::denorm_min();
        for (int p = 0; ear && p < nv; ++p) {
            if (p == u || p == at || p == w) continue;
            const Vector2 q = pts[v[p]];
            const float cb = (c.x - b.x) * (q.y - b.y) - (c.y - b.y) * (q.x - b.x);
            const float ac = (a.x - c.x) * (q.y - c.y) - (a.y - c.y) * (q.x - c.x);
            const float ba = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            if (cb >= 0 && ac >= 0 && ba >= 0) ear = false;
        }
        if (!ear) continue;
        result.insert(result.end(), {v[u], v[at], v[w]});
        v.erase(v.begin() + at);
        --nv;
        count = 2 * nv;
    }
    std::reverse(result.begin(), result.end());
    return result;
}

float Signed(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

TEST(Triangulator, SmallCases) {
    EXPECT_TRUE(Triangulator::Triangulate(std::vector<Vector2>{{0, 0}, {1, 0}}).empty());
    // A counter-clockwise square: the ears from the last point on, reversed, all clockwise.
    const std::vector<Vector2> square{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    EXPECT_EQ(Triangulator::Triangulate(square), ReferenceEarClipping(square));
    EXPECT_EQ(Triangulator::Triangulate(square), (std::vector<int>{3, 2, 1, 1, 0, 3}));
    for (const auto& outline : {square, std::vector<Vector2>(square.rbegin(), square.rend())}) {
        const std::vector<int> t = Triangulator::Triangulate(outline);
        for (std::size_t k = 0; k < t.size(); k += 3)
            EXPECT_LT(Signed(outline[t[k]], outline[t[k + 1]], outline[t[k + 2]]), 0);
    }
    // A bow tie crosses itself: the countdown stops the search.
    const std::vector<Vector2> bowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    EXPECT_EQ(Triangulator::Triangulate(bowTie), ReferenceEarClipping(bowTie));
}

// Random outlines of three families, small and large (the fast search switches to its grid):
// simple star-shaped ones, ones with many points on straight runs and repeated points on a coarse
// lattice, and random points that cross themselves.
TEST(Triangulator, SameTrianglesAsThePlainMethod) {
    Random random(7);
    const auto star = [&](int n) {
        std::vector<Vector2> pts;
        std::vector<float> angles(static_cast<std::size_t>(n));
        for (float& a : angles) a = random.Range(0.0f, 6.2831853f);
        std::sort(angles.begin(), angles.end());
        for (float a : angles) {
            const float r = random.Range(0.5f, 5.0f);
            pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
        return pts;
    };
    const auto collinear = [&](int n) {
        std::vector<Vector2> pts;
        const int side = std::max(1, n / 4);
        for (int k = 0; k < side; ++k) pts.push_back({static_cast<float>(k), 0});
        for (int k = 0; k < side; ++k) pts.push_back({static_cast<float>(side), static_cast<float>(k)});
        for (int k = 0; k < side; ++k) pts.push_back({static_cast<float>(side - k), static_cast<float>(side)});
        for (int k = 0; k < side; ++k) {
            // The left side wanders in and out on whole numbers, with repeats.
            pts.push_back({static_cast<float>(random.Range(0, 2)), static_cast<float>(side - k)});
        }
        return pts;
    };
    const auto crossing = [&](int n) {
        std::vector<Vector2> pts;
        for (int k = 0; k < n; ++k) pts.push_back({random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f)});
        return pts;
    };
    int compared = 0;
    for (int n : {3, 4, 5, 7, 12, 30, 47, 48, 60, 200, 700}) {
        for (int trial = 0; trial < 6; ++trial) {
            for (auto& outline : {star(n), collinear(n), crossing(n)}) {
                std::vector<Vector2> pts = outline;
                if (trial % 2 == 1) std::reverse(pts.begin(), pts.end());
                ASSERT_EQ(Triangulator::Triangulate(pts), ReferenceEarClipping(pts)) << "n " << n << " trial " << trial;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 11 * 6 * 3);
    // A simple outline gives n - 2 triangles.
    EXPECT_EQ(Triangulator::Triangulate(star(500)).size(), 3u * 498u);
}

} // namespace
} // namespace vexa::test
