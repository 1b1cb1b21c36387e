#pragma once

#include "platform/core/Math.h"

#include <span>
#include <vector>

namespace vexa {

// Ear-clipping triangulation of a block's front cap. The triangles are exactly those of the plain
// method: orientation from the signed area, the ear search walking the remaining points from the
// last one with a countdown of twice their number, an ear when its corner turns left by at least the
// smallest positive float and no other remaining point lies inside it or on its edges, and the
// emitted list reversed at the end so every triangle is clockwise. An outline that crosses itself
// gives the triangles found before the countdown ran out, in emission order. This one finds the
// same ears faster: the remaining points form a ring and the inside test only visits the points of
// a grid's cells near the ear.
class Triangulator {
public:
    // Indices into `points`, three per triangle, appended to `out` (which is cleared first).
    static void Triangulate(std::span<const Vector2> points, std::vector<int>& out);
    static std::vector<int> Triangulate(std::span<const Vector2> points) {
        std::vector<int> out;
        Triangulate(points, out);
        return out;
    }
};

} // namespace vexa
