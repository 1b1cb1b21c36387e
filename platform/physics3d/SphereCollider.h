#pragma once

#include "platform/physics3d/Collider.h"

namespace vexa {

// A sphere of `radius` around `center`; the largest scale axis scales it.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}

    float radius = 0.5f;
};

} // namespace vexa
