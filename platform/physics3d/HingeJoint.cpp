#include "platform/physics3d/HingeJoint.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

// Physics3D builds the constraint from these fields when the joint enters the world.
VEXA_REGISTER_COMPONENT(HingeJoint, VEXA_BASE(Joint), VEXA_FIELD(useLimits), VEXA_FIELD_RANGE(minAngle, -180, 180),
                        VEXA_FIELD_RANGE(maxAngle, -180, 180));

} // namespace vexa
