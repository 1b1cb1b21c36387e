#pragma once

#include "platform/core/Math.h"

namespace vexa {

class Collider;
class Rigidbody;
class SceneObject;

// What a component learns in OnCollisionEnter: the collider it met and how. Valid during the call.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // the other collider's body; nullptr when it is static
    Collider* thisCollider = nullptr;
    Vector3 point{0, 0, 0};  // a contact point, world coordinates
    Vector3 normal{0, 0, 0}; // unit, pointing from the other collider towards this one
    // The other's velocity minus this one's, as they were before the step that made them touch.
    Vector3 relativeVelocity{0, 0, 0};

    SceneObject& Object() const; // the other collider's object
};

} // namespace vexa
