/*
 * Records where a moving object has been as timestamped points, oldest first. Each LateUpdate
 * drops expired points from the front, then may append the current position at the back.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/scene/FieldInfo.h"

#include "platform/render/Material.h"
#include "platform/scene/Engine.h"

#include <glm/geometric.hpp>

namespace vexa {

void TrailRenderer::Clear() { points.clear(); }

void TrailRenderer::AddPosition(Vector3 position) { points.push_back({position, Time().time}); }

Vector3 TrailRenderer::GetPosition(int index) const {
    // A bad index yields the origin rather than an error.
    if (index < 0 || index >= PositionCount()) return {0, 0, 0};
    return points[static_cast<std::size_t>(index)].position;
}

// A trail holds a fraction of a second of points: room for them when it is created.
void TrailRenderer::Awake() { points.reserve(kPointsReserved); }

void TrailRenderer::OnEnable() {
    Drawable::OnEnable();
    // Starting empty keeps the ribbon from joining the place where the object was disabled to
    // where it reappears.
    points.clear();
}

void TrailRenderer::LateUpdate() {
    const double now = Time().time;
    // Points are in time order, so the expired ones form a prefix. With `time` 0.3 and now 10.0, a
    // point from 9.6 goes and one from 9.8 stays.
    std::size_t expired = 0;
    while (expired < points.size() && now - points[expired].time > time) ++expired;
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(expired));
    // Tested after expiry, so a trail that stops emitting still fades out.
    if (!emitting) return;
    const Vector3 here = GetTransform().Position();
    if (points.empty() || glm::length(here - points.back().position) >= minVertexDistance) AddPosition(here);
}

VEXA_REGISTER_COMPONENT(TrailRenderer, VEXA_FIELD(time), VEXA_FIELD(startWidth), VEXA_FIELD(endWidth),
                        VEXA_FIELD(startColor), VEXA_FIELD(endColor), VEXA_FIELD(minVertexDistance),
                        VEXA_FIELD(emitting), VEXA_FIELD(materials), VEXA_FIELD(sortingOrder));

} // namespace vexa
