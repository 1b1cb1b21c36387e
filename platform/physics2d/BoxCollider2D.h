#pragma once

#include "platform/physics2d/Collider2D.h"

namespace vexa {

// A rectangle centred on the object (plus the offset), `size` in local units.
class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() : Collider2D(Kind::Box) {}

    Vector2 Size() const { return size; }
    void SetSize(Vector2 value);

private:
    Vector2 size{1, 1};
    VEXA_REGISTRATION_FRIEND(BoxCollider2D); // reads the fields scene files may set
};

} // namespace vexa
