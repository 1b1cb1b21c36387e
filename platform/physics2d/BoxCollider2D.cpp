#include "platform/physics2d/BoxCollider2D.h"

namespace vexa {

void BoxCollider2D::SetSize(Vector2 value) {
    size = value;
    ShapeChanged();
}

} // namespace vexa
