/*
 * Registers the joint with Joint2D's fields; it adds none of its own.
 */
#include "platform/physics2d/FixedJoint2D.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

VEXA_REGISTER_COMPONENT(FixedJoint2D, VEXA_BASE(Joint2D));

} // namespace vexa
