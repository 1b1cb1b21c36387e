#pragma once

#include "platform/core/Math.h"

namespace vexa {

// One point where two 2D colliders touch, in world space.
struct ContactPoint2D {
    Vector2 point{0, 0};
    // Points from the other collider towards the receiver's collider.
    Vector2 normal{0, 0};
    // Negative while the shapes overlap (metres).
    float separation = 0;
};

} // namespace vexa
