#include "platform/physics3d/SphereCollider.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

// Physics3D builds the collision shape from these fields at the next physics step.
VEXA_REGISTER_COMPONENT(SphereCollider, VEXA_BASE(Collider), VEXA_FIELD(radius));

} // namespace vexa
