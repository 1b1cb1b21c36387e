#pragma once

#include "platform/physics2d/Collider2D.h"

namespace vexa {

// A disc; the radius scales with the larger of the object's x and y scale.
class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D() : Collider2D(Kind::Circle) {}

    float Radius() const { return radius; }
    void SetRadius(float value);

private:
    float radius = 0.5f;
    VEXA_REGISTRATION_FRIEND(CircleCollider2D); // reads the fields scene files may set
};

} // namespace vexa
