#pragma once

#include "platform/physics2d/Collider2D.h"

#include <cstddef>
#include <vector>

namespace vexa {

// One or more outlines in local units, each any simple polygon, concave included. The collider
// keeps the points exactly as given; the world gets convex pieces made from them.
class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D();

    // The first outline; setting it leaves exactly one.
    const std::vector<Vector2>& Points() const { return points; }
    void SetPoints(std::vector<Vector2> value);
    std::size_t PathCount() const { return 1 + extraPaths.size(); }
    // Outline `index`; an empty list past the last one.
    const std::vector<Vector2>& GetPath(std::size_t index) const;
    // Replaces outline `index`, adding empty outlines up to it when needed.
    void SetPath(std::size_t index, std::vector<Vector2> points);
    void SetPathCount(std::size_t count);
    std::size_t TotalPointCount() const;

private:
    std::vector<Vector2> points;
    std::vector<std::vector<Vector2>> extraPaths; // outlines 1, 2, ...
    VEXA_REGISTRATION_FRIEND(PolygonCollider2D);  // reads the fields scene files may set
};

} // namespace vexa
