/*
 * Splits an outline into convex pieces with a limited number of corners. ConvexPieces cleans the
 * outline, makes it counter-clockwise, clips it into triangles and then merges neighbours across
 * their shared diagonals while the union stays convex and within the limit. Until the final copy,
 * pieces are lists of indices into the cleaned points, so shared edges are matched exactly by
 * index rather than by comparing coordinates. A degenerate outline, stuck clipping or a mismatch
 * in area clears `complete`, and whatever pieces were found are still returned.
 */
#include "platform/physics2d/PolygonPartition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace vexa {

namespace {

// Positive when b points counter-clockwise from a; the turn and inside tests depend on this sign.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Distance of b from the line through a and c (or from a when a and c coincide).
float DistanceFromLine(Vector2 a, Vector2 b, Vector2 c) {
    const Vector2 ac = c - a;
    const float length = std::sqrt(ac.x * ac.x + ac.y * ac.y);
    const Vector2 ab = b - a;
    if (length <= 0) return std::sqrt(ab.x * ab.x + ab.y * ab.y);
    // The cross product is the area of the parallelogram on ac and ab; dividing by the base gives
    // its height.
    return std::fabs(Cross(ac, ab)) / length;
}

// Needs counter-clockwise corners. Points on an edge count as inside, so a corner lying on the new
// diagonal blocks the ear.
bool InsideOrOnTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Direction is part of the key: two counter-clockwise neighbours run along their shared edge in
// opposite directions, so each owns its own key.
std::uint64_t EdgeKey(int from, int to) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(from)) << 32) | static_cast<std::uint32_t>(to);
}

} // namespace

// Shoelace sum, positive for counter-clockwise outlines. The sum is kept in double because large
// terms can nearly cancel when the outline is far from the origin.
float PolygonPartition::SignedArea(std::span<const Vector2> outline) {
    const std::size_t n = outline.size();
    if (n < 3) return 0;
    double twice = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 p = outline[i];
        const Vector2 q = outline[(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(twice * 0.5);
}

// Drops points closer than `weld` to their predecessor or to the line through their neighbours.
// With weld 0.01, (0,0), (1,0), (2,0), (2,2) loses (1,0) and keeps the other three. Fewer than
// three survivors give an empty list.
std::vector<Vector2> PolygonPartition::Clean(std::span<const Vector2> outline, float weld) {
    std::vector<Vector2> points(outline.begin(), outline.end());
    const float weldSquared = weld * weld;
    // Repeat until stable: removing one point can make its neighbours collinear.
    bool changed = true;
    while (changed && points.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < points.size() && points.size() >= 3;) {
            const std::size_t n = points.size();
            const Vector2 prev = points[(i + n - 1) % n];
            const Vector2 here = points[i];
            const Vector2 next = points[(i + 1) % n];
            const Vector2 d = here - prev;
            const bool repeated = d.x * d.x + d.y * d.y < weldSquared;
            if (repeated || DistanceFromLine(prev, here, next) < weld) {
                // The index stays put, because the next point has moved into this slot.
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            } else {
                ++i;
            }
        }
    }
    if (points.size() < 3) points.clear();
    return points;
}

PolygonPartition::Result PolygonPartition::ConvexPieces(std::span<const Vector2> outline, std::size_t maxVertices,
                                                        float weld) {
    Result result;
    std::vector<Vector2> pts = Clean(outline, weld);
    if (pts.size() < 3) {
        result.complete = false;
        return result;
    }
    // The ear test, the inside test and the merging all assume counter-clockwise order.
    if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    const int n = static_cast<int>(pts.size());
    maxVertices = std::max<std::size_t>(maxVertices, 3);

    // Ear clipping over the remaining corners, in outline order.
    std::vector<std::vector<int>> pieces;
    std::vector<int> remaining(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) remaining[static_cast<std::size_t>(i)] = i;
    std::size_t cursor = 0;
    std::size_t misses = 0;
    while (remaining.size() > 3) {
        const std::size_t m = remaining.size();
        const std::size_t k = cursor % m;
        const int a = remaining[(k + m - 1) % m];
        const int b = remaining[k];
        const int c = remaining[(k + 1) % m];
        const Vector2 pa = pts[static_cast<std::size_t>(a)];
        const Vector2 pb = pts[static_cast<std::size_t>(b)];
        const Vector2 pc = pts[static_cast<std::size_t>(c)];
        // Only a strict left turn can be an ear; reflex and straight corners are passed over.
        bool ear = Cross(pb - pa, pc - pb) > 0;
        for (std::size_t j = 0; ear && j < m; ++j) {
            const int q = remaining[j];
            if (q == a || q == b || q == c) continue;
            const Vector2 pq = pts[static_cast<std::size_t>(q)];
            // A point where the outline touches itself may coincide with a corner of the ear.
            if (pq == pa || pq == pb || pq == pc) continue;
            if (InsideOrOnTriangle(pq, pa, pb, pc)) ear = false;
        }
        if (ear) {
            pieces.push_back({a, b, c});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(k));
            misses = 0;
            // Clipping b changes the corners at its neighbours, so the scan resumes at a. When k
            // is 0, a sits at the end of the list and the scan goes on from c.
            cursor = k == 0 ? 0 : k - 1;
            continue;
        }
        ++cursor;
        // Each clip resets the count, so more than m misses in a row means every remaining corner
        // was tried without success.
        if (++misses > m) {
            // No ear left: the outline crosses itself. Keep what was clipped.
            result.complete = false;
            remaining.clear();
            break;
        }
    }
    if (remaining.size() == 3) {
        const Vector2 pa = pts[static_cast<std::size_t>(remaining[0])];
        const Vector2 pb = pts[static_cast<std::size_t>(remaining[1])];
        const Vector2 pc = pts[static_cast<std::size_t>(remaining[2])];
        if (Cross(pb - pa, pc - pb) > 0) pieces.push_back(remaining);
        else result.complete = false;
    }

    // Merge across diagonals while the union stays convex (every diagonal is looked at once).
    std::unordered_map<std::uint64_t, int> owner;
    owner.reserve(pieces.size() * 3);
    for (int p = 0; p < static_cast<int>(pieces.size()); ++p) {
        const auto& piece = pieces[static_cast<std::size_t>(p)];
        for (std::size_t e = 0; e < piece.size(); ++e) owner[EdgeKey(piece[e], piece[(e + 1) % piece.size()])] = p;
    }
    std::vector<std::pair<int, int>> diagonals;
    for (const auto& piece : pieces) {
        for (std::size_t e = 0; e < piece.size(); ++e) {
            const int u = piece[e];
            const int v = piece[(e + 1) % piece.size()];
            // Outline edges join consecutive indices, with n - 1 wrapping to 0. Requiring u < v
            // lists a diagonal from one of its two sides only.
            const bool outlineEdge = (u + 1) % n == v || (v + 1) % n == u;
            if (!outlineEdge && u < v) diagonals.emplace_back(u, v);
        }
    }
    std::vector<bool> alive(pieces.size(), true);
    auto rotateTo = [](const std::vector<int>& piece, int first) {
        std::vector<int> out;
        const auto at = std::find(piece.begin(), piece.end(), first);
        out.insert(out.end(), at, piece.end());
        out.insert(out.end(), piece.begin(), at);
        return out;
    };
    auto convexAt = [&](const std::vector<int>& poly, std::size_t i) {
        const std::size_t s = poly.size();
        const Vector2 a = pts[static_cast<std::size_t>(poly[(i + s - 1) % s])];
        const Vector2 b = pts[static_cast<std::size_t>(poly[i])];
        const Vector2 c = pts[static_cast<std::size_t>(poly[(i + 1) % s])];
        return Cross(b - a, c - b) >= 0;
    };
    for (const auto& [u, v] : diagonals) {
        const auto pIt = owner.find(EdgeKey(u, v));
        const auto qIt = owner.find(EdgeKey(v, u));
        if (pIt == owner.end() || qIt == owner.end()) continue;
        const int p = pIt->second;
        const int q = qIt->second;
        if (p == q || !alive[static_cast<std::size_t>(p)] || !alive[static_cast<std::size_t>(q)]) continue;
        const auto& pp = pieces[static_cast<std::size_t>(p)];
        const auto& qq = pieces[static_cast<std::size_t>(q)];
        // The two shared corners are counted once: two triangles make 3 + 3 - 2 = 4.
        if (pp.size() + qq.size() - 2 > maxVertices) continue;
        // p runs ... u, v ...; q runs ... v, u .... The union walks p from v round to u, then q
        // from u round to v without repeating the two ends.
        std::vector<int> merged = rotateTo(pp, v);
        const std::vector<int> qFromU = rotateTo(qq, u);
        // For u = 0, v = 2, p = {0, 2, 3} and q = {0, 1, 2}, the rotated lists are {2, 3, 0} and
        // {0, 1, 2}, which join to {2, 3, 0, 1}.
        merged.insert(merged.end(), qFromU.begin() + 1, qFromU.end() - 1);
        const std::size_t at = static_cast<std::size_t>(std::find(merged.begin(), merged.end(), u) - merged.begin());
        // Only the corners at v (index 0) and u gain an angle from the other piece; the rest keep
        // their convex turns.
        if (!convexAt(merged, 0) || !convexAt(merged, at)) continue;
        owner.erase(EdgeKey(u, v));
        owner.erase(EdgeKey(v, u));
        // Edges taken over from q now lead to p, so later diagonals find the merged piece instead
        // of the dead one.
        for (std::size_t e = 0; e < merged.size(); ++e) owner[EdgeKey(merged[e], merged[(e + 1) % merged.size()])] = p;
        pieces[static_cast<std::size_t>(p)] = std::move(merged);
        alive[static_cast<std::size_t>(q)] = false;
    }

    // An outline that crosses itself can still clip down to ears; its pieces then cover more or
    // less than its signed area.
    double covered = 0;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        if (!alive[p]) continue;
        std::vector<Vector2> piece;
        piece.reserve(pieces[p].size());
        for (int index : pieces[p]) piece.push_back(pts[static_cast<std::size_t>(index)]);
        covered += SignedArea(piece);
        result.pieces.push_back(std::move(piece));
    }
    const double area = SignedArea(pts);
    // The tolerance is a thousandth of the area, so an area of 2 allows 0.002; the 1e-6 floor
    // keeps it above zero for tiny outlines.
    if (std::fabs(covered - area) > 1e-3 * std::max(area, 1e-6)) result.complete = false;
    return result;
}

} // namespace vexa
