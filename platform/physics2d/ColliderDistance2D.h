#pragma once

#include "platform/core/Math.h"

namespace vexa {

// The separation of two 2D colliders: positive when apart, negative when they overlap (then it is
// the depth to push them apart along `normal`).
struct ColliderDistance2D {
    float distance = 0;
    Vector2 pointA{0, 0}; // on the first collider's surface
    Vector2 pointB{0, 0}; // on the second collider's surface
    Vector2 normal{0, 0}; // from the first collider towards the second
    bool isValid = false; // false when either collider has no shape in the world
};

} // namespace vexa
