/*
 * Registers the joint type for scene files with the Joint2D fields and none of its own.
 */
#include "platform/physics2d/FixedJoint2D.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

const bool FixedJoint2D::registered = [] {
    using VexaSelf = FixedJoint2D;
    return RegisterComponent<VexaSelf>("FixedJoint2D", {VEXA_BASE(Joint2D)});
}();

} // namespace vexa
