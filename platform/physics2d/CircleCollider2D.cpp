#include "platform/physics2d/CircleCollider2D.h"

namespace vexa {

void CircleCollider2D::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

} // namespace vexa
