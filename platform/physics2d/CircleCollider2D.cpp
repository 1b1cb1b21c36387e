/*
 * Stores the disc's radius as given and reports the change so the world rebuilds the shape.
 */
#include "platform/physics2d/CircleCollider2D.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

void CircleCollider2D::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

VEXA_REGISTER_COMPONENT(CircleCollider2D, VEXA_BASE(Collider2D), VEXA_FIELD(radius));

} // namespace vexa
