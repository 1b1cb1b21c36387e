#pragma once

#include "platform/physics3d/Collider.h"

namespace vexa {

// A capsule along a local axis (`direction` 0 = x, 1 = y, 2 = z): `height` from end to end, caps
// included, never less than twice the radius.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(Shape::Capsule) {}

    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

} // namespace vexa
