#pragma once

#include "platform/core/Math.h"

namespace vexa {

class Collider2D;

// A 2D ray's hit; `collider` is null when the ray hit nothing.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point{0, 0};
    Vector2 normal{0, 0};
    float distance = 0; // metres from the origin
    float fraction = 0; // distance / the ray's length
    explicit operator bool() const { return collider != nullptr; }
};

} // namespace vexa
