/*
 * Holds the settings of a joint that pulls a body toward a world point; each setter stores its
 * value before calling Refresh.
 */
#include "platform/physics2d/TargetJoint2D.h"

#include "platform/physics2d/Physics2D.h"
#include "platform/scene/FieldInfo.h"

#include <algorithm>

namespace vexa {

void TargetJoint2D::SetTarget(Vector2 world) {
    target = world;
    Refresh();
}

void TargetJoint2D::SetMaxForce(float newtons) {
    // A negative limit becomes 0, and the frequency and damping ratio below have the same floor.
    maxForce = std::max(newtons, 0.0f);
    Refresh();
}

void TargetJoint2D::SetFrequency(float hertz) {
    frequency = std::max(hertz, 0.0f);
    Refresh();
}

void TargetJoint2D::SetDampingRatio(float ratio) {
    dampingRatio = std::max(ratio, 0.0f);
    Refresh();
}

VEXA_REGISTER_COMPONENT(TargetJoint2D, VEXA_BASE(Joint2D), VEXA_FIELD(target), VEXA_FIELD(maxForce),
                        VEXA_FIELD(frequency), VEXA_FIELD(dampingRatio));

} // namespace vexa
