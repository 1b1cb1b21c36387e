#include "platform/physics2d/PolygonCollider2D.h"

namespace vexa {

namespace {
const std::vector<Vector2>& NoPoints() {
    static const std::vector<Vector2> none;
    return none;
}
} // namespace

PolygonCollider2D::PolygonCollider2D() : Collider2D(Kind::Polygon) {
    paths.push_back({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
}

const std::vector<Vector2>& PolygonCollider2D::Points() const { return GetPath(0); }

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    paths.clear();
    paths.push_back(std::move(points));
    ShapeChanged();
}

const std::vector<Vector2>& PolygonCollider2D::GetPath(std::size_t index) const {
    return index < paths.size() ? paths[index] : NoPoints();
}

void PolygonCollider2D::SetPath(std::size_t index, std::vector<Vector2> points) {
    if (index >= paths.size()) paths.resize(index + 1);
    paths[index] = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::SetPathCount(std::size_t count) {
    paths.resize(count);
    ShapeChanged();
}

std::size_t PolygonCollider2D::TotalPointCount() const {
    std::size_t n = 0;
    for (const auto& path : paths) n += path.size();
    return n;
}

} // namespace vexa
