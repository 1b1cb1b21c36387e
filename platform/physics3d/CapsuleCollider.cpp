#include "platform/physics3d/CapsuleCollider.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

// Physics3D builds the collision shape from these fields at the next physics step.
VEXA_REGISTER_COMPONENT(CapsuleCollider, VEXA_BASE(Collider), VEXA_FIELD(radius), VEXA_FIELD(height),
                        VEXA_FIELD(direction));

} // namespace vexa
