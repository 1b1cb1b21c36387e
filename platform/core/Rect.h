#pragma once

#include "platform/core/Math.h"

namespace vexa {

// An axis-aligned rectangle: x, y of its lower-left corner, width and height (screen pixels or
// canvas units, y up).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Size() const { return {width, height}; }
    // Edges count as inside.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace vexa
