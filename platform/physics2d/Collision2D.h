#pragma once

#include "platform/core/Math.h"
#include "platform/physics2d/ContactPoint2D.h"

#include <vector>

namespace vexa {

class Collider2D;
class Rigidbody2D;

// What a component learns when its 2D collider starts touching another. Seen from the receiver:
// `otherCollider` is its own collider, `collider` the one it touched. The pointers are valid for
// the duration of the callback.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;      // on `collider`; null for a static collider
    Rigidbody2D* otherRigidbody = nullptr; // on `otherCollider`
    std::vector<ContactPoint2D> contacts;
    // Velocity of the touched body relative to the receiver's, at the first contact point, as it
    // was when the contact began (before the solver separated them).
    Vector2 relativeVelocity{0, 0};
};

} // namespace vexa
