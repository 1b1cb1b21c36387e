/*
 * Keeps a polygon's outlines in two fields, the first in points and outline i above zero at
 * extraPaths[i - 1]. The setters change these and then call ShapeChanged, while the getters hide
 * the split.
 */
#include "platform/physics2d/PolygonCollider2D.h"

#include "platform/scene/FieldInfo.h"

#include <algorithm>

namespace vexa {

namespace {
// One static empty list, so GetPath can return a reference that stays valid for an index past the
// end.
const std::vector<Vector2>& NoPoints() {
    static const std::vector<Vector2> none;
    return none;
}
} // namespace

PolygonCollider2D::PolygonCollider2D()
    : Collider2D(Kind::Polygon), points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} {}

void PolygonCollider2D::SetPoints(std::vector<Vector2> value) {
    points = std::move(value);
    extraPaths.clear();
    ShapeChanged();
}

const std::vector<Vector2>& PolygonCollider2D::GetPath(std::size_t index) const {
    if (index == 0) return points;
    return index - 1 < extraPaths.size() ? extraPaths[index - 1] : NoPoints();
}

void PolygonCollider2D::SetPath(std::size_t index, std::vector<Vector2> value) {
    if (index == 0) {
        points = std::move(value);
    } else {
        // With one extra path, index 3 grows the list to three: outline 2 is empty and outline 3
        // lands at extraPaths[2].
        if (index > extraPaths.size()) extraPaths.resize(index);
        extraPaths[index - 1] = std::move(value);
    }
    ShapeChanged();
}

void PolygonCollider2D::SetPathCount(std::size_t count) {
    // Outline 0 cannot be removed, only emptied, so PathCount still gives 1 after a count of zero.
    if (count == 0) points.clear();
    extraPaths.resize(count > 0 ? count - 1 : 0);
    ShapeChanged();
}

std::size_t PolygonCollider2D::TotalPointCount() const {
    std::size_t n = points.size();
    for (const auto& path : extraPaths) n += path.size();
    return n;
}

VEXA_REGISTER_COMPONENT(PolygonCollider2D, VEXA_BASE(Collider2D), VEXA_FIELD(points), VEXA_FIELD(extraPaths));

} // namespace vexa
