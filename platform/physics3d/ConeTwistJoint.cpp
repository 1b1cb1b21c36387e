#include "platform/physics3d/ConeTwistJoint.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

// Physics3D builds the constraint from these fields when the joint enters the world.
VEXA_REGISTER_COMPONENT(ConeTwistJoint, VEXA_BASE(Joint), VEXA_FIELD(swingAxis), VEXA_FIELD_RANGE(swingSpan1, 0, 180),
                        VEXA_FIELD_RANGE(swingSpan2, 0, 180), VEXA_FIELD_RANGE(twistSpan, 0, 180));

} // namespace vexa
