#include "platform/physics3d/BoxCollider.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

// Physics3D builds the collision shape from these fields at the next physics step.
VEXA_REGISTER_COMPONENT(BoxCollider, VEXA_BASE(Collider), VEXA_FIELD(size));

} // namespace vexa
