#pragma once

#include "platform/physics3d/Collider.h"

namespace vexa {

// A box of `size` (full edge lengths, local axes) around `center`.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}

    Vector3 size{1, 1, 1};
};

} // namespace vexa
