#pragma once

#include "platform/core/Math.h"
#include "platform/render/Drawable.h"

#include <vector>

namespace vexa {

// A ribbon behind a moving object: while emitting, the object's position is added whenever it
// has moved minVertexDistance since the last point; points older than `time` seconds (game clock)
// vanish. Drawn facing the camera, from startWidth/startColor at the object to endWidth/endColor at
// the oldest point.
class TrailRenderer final : public Drawable {
public:
    float time = 0.3f;
    float startWidth = 0.1f;
    float endWidth = 0.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;
    bool emitting = true;

    struct Point {
        Vector3 position;
        double time; // game clock when added
    };

    void Clear();
    // Adds a point now (e.g. where a bullet hit), whether emitting or not.
    void AddPosition(Vector3 position);
    int PositionCount() const { return static_cast<int>(points.size()); }
    Vector3 GetPosition(int index) const;
    const std::vector<Point>& Points() const { return points; }

    void LateUpdate() override;
    static constexpr std::size_t kPointsReserved = 128;
    void Awake() override;
    void OnEnable() override;

private:
    std::vector<Point> points; // oldest first
};

} // namespace vexa
