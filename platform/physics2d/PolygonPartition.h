#pragma once

#include "platform/core/Math.h"

#include <cstddef>
#include <span>
#include <vector>

namespace vexa {

// Splits a simple outline (clockwise or counter-clockwise, convex or not) into convex pieces of
// at most `maxVertices` corners that together cover it: ear clipping, then merging triangles back
// across diagonals while the union stays convex. Points closer than `weld` to their neighbour and
// points that lie on the line through their neighbours are dropped first; they add nothing but
// degenerate pieces. Every piece is counter-clockwise.
class PolygonPartition {
public:
    struct Result {
        std::vector<std::vector<Vector2>> pieces;
        // False when the outline crosses itself or has no area: the pieces cover only part of it.
        bool complete = true;
    };

    static Result ConvexPieces(std::span<const Vector2> outline, std::size_t maxVertices = 8, float weld = 0.005f);
    // Positive for counter-clockwise outlines.
    static float SignedArea(std::span<const Vector2> outline);
    // The outline without repeated and collinear points (distance below `weld`).
    static std::vector<Vector2> Clean(std::span<const Vector2> outline, float weld);
};

} // namespace vexa
