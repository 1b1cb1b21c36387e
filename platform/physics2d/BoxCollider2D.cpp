/*
 * Stores the box's size unchecked and has the world rebuild the shape through ShapeChanged.
 */
#include "platform/physics2d/BoxCollider2D.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

void BoxCollider2D::SetSize(Vector2 value) {
    size = value;
    ShapeChanged();
}

VEXA_REGISTER_COMPONENT(BoxCollider2D, VEXA_BASE(Collider2D), VEXA_FIELD(size));

} // namespace vexa
