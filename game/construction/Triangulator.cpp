#include "game/construction/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexa {

namespace {

// An ear's corner must turn left by at least this much (the smallest positive float).
constexpr float kEarEpsilon = std::numeric_limits<float>::denorm_min();
// Below this many points a straight walk over the ring beats building a grid.
constexpr int kGridFromPoints = 48;

float SignedArea(std::span<const Vector2> points) {
    const int n = static_cast<int>(points.size());
    float area = 0;
    for (int p = n - 1, q = 0; q < n; p = q++) area += points[p].x * points[q].y - points[q].x * points[p].y;
    return area * 0.5f;
}

// Whether q lies inside the triangle abc or on one of its edges.
bool InsideOrOn(Vector2 a, Vector2 b, Vector2 c, Vector2 q) {
    const float cb = (c.x - b.x) * (q.y - b.y) - (c.y - b.y) * (q.x - b.x);
    const float ac = (a.x - c.x) * (q.y - c.y) - (a.y - c.y) * (q.x - c.x);
    const float ba = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    return cb >= 0.0f && ac >= 0.0f && ba >= 0.0f;
}

// The remaining points as a ring in working order, and a grid of every point for the inside test.
// Kept between calls so that building a level's caps allocates only while the largest one grows.
struct Work {
    std::vector<int> next;
    std::vector<int> prev;
    std::vector<unsigned char> removed;
    std::vector<int> cellStart; // cellStart[c] .. cellStart[c + 1] index cellPoints
    std::vector<int> cellPoints;
    std::vector<int> cellOf;
    int cells = 0; // per axis; 0 = no grid
    float minX = 0, minY = 0, scaleX = 0, scaleY = 0;

    int CellX(float x) const { return std::clamp(static_cast<int>((x - minX) * scaleX), 0, cells - 1); }
    int CellY(float y) const { return std::clamp(static_cast<int>((y - minY) * scaleY), 0, cells - 1); }

    void BuildGrid(std::span<const Vector2> points) {
        cells = 0;
        const int n = static_cast<int>(points.size());
        float maxX = points[0].x, maxY = points[0].y;
        minX = maxX;
        minY = maxY;
        for (const Vector2& p : points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return; // the ring walk copes with anything
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        cells = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(n) * 0.5f)));
        const auto scaleFor = [this](float extent) {
            const float scale = static_cast<float>(cells) / extent;
            return extent > 0 && std::isfinite(scale) ? scale : 0.0f;
        };
        scaleX = scaleFor(maxX - minX);
        scaleY = scaleFor(maxY - minY);
        cellStart.assign(static_cast<std::size_t>(cells * cells) + 1, 0);
        cellOf.resize(points.size());
        for (int i = 0; i < n; ++i) {
            cellOf[i] = CellY(points[i].y) * cells + CellX(points[i].x);
            ++cellStart[cellOf[i] + 1];
        }
        for (std::size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
        cellPoints.resize(points.size());
        std::vector<int>& fill = next; // borrowed as write cursors; the ring is set up afterwards
        fill.assign(cellStart.begin(), cellStart.end() - 1);
        for (int i = 0; i < n; ++i) cellPoints[fill[cellOf[i]]++] = i;
    }

    // Whether a remaining point other than the corners u, v, w lies inside or on the triangle.
    bool AnyPointInside(std::span<const Vector2> points, int u, int v, int w) const {
        const Vector2 a = points[u], b = points[v], c = points[w];
        const auto blocks = [&](int q) {
            return q != u && q != v && q != w && !removed[q] && InsideOrOn(a, b, c, points[q]);
        };
        if (cells == 0) {
            for (int q = next[w]; q != u; q = next[q])
                if (InsideOrOn(a, b, c, points[q])) return true;
            return false;
        }
        // One cell of margin on every side, so rounding at the box's edge never hides a point.
        const int x0 = std::max(0, CellX(std::min({a.x, b.x, c.x})) - 1);
        const int x1 = std::min(cells - 1, CellX(std::max({a.x, b.x, c.x})) + 1);
        const int y0 = std::max(0, CellY(std::min({a.y, b.y, c.y})) - 1);
        const int y1 = std::min(cells - 1, CellY(std::max({a.y, b.y, c.y})) + 1);
        for (int y = y0; y <= y1; ++y) {
            const int row = y * cells;
            for (int k = cellStart[row + x0]; k < cellStart[row + x1 + 1]; ++k)
                if (blocks(cellPoints[k])) return true;
        }
        return false;
    }
};

} // namespace

void Triangulator::Triangulate(std::span<const Vector2> points, std::vector<int>& out) {
    out.clear();
    const int n = static_cast<int>(points.size());
    if (n < 3) return;
    static thread_local Work work;
    if (n >= kGridFromPoints) {
        work.BuildGrid(points);
    } else {
        work.cells = 0;
    }
    // The ring in working order: as given when the outline winds counter-clockwise, else reversed.
    const bool forward = SignedArea(points) > 0;
    work.next.resize(points.size());
    work.prev.resize(points.size());
    work.removed.assign(points.size(), 0);
    for (int k = 0; k < n; ++k) {
        const int at = forward ? k : n - 1 - k;
        work.next[at] = forward ? (k + 1) % n : (n - 2 - k + n) % n;
        work.prev[work.next[at]] = at;
    }
    out.reserve(static_cast<std::size_t>(3 * (n - 2)));
    int remaining = n;
    int countdown = 2 * remaining;
    int v = forward ? n - 1 : 0; // the last point in working order: the first try's u
    while (remaining > 2) {
        if (countdown-- <= 0) return; // crosses itself: what was found, in emission order
        const int u = v;
        v = work.next[u];
        const int w = work.next[v];
        const Vector2 a = points[u], b = points[v], c = points[w];
        if (kEarEpsilon > (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) continue;
        if (work.AnyPointInside(points, u, v, w)) continue;
        out.insert(out.end(), {u, v, w});
        work.next[u] = w;
        work.prev[w] = u;
        work.removed[v] = 1;
        --remaining;
        countdown = 2 * remaining;
        v = w; // the next try starts where the clipped corner stood
    }
    std::reverse(out.begin(), out.end());
}

} // namespace vexa
