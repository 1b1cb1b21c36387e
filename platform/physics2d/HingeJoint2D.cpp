#include "platform/physics2d/HingeJoint2D.h"

#include "platform/physics2d/Physics2D.h"

namespace vexa {

void HingeJoint2D::SetUseMotor(bool value) {
    useMotor = value;
    Refresh();
}

void HingeJoint2D::SetMotor(JointMotor2D value) {
    motor = value;
    Refresh();
}

void HingeJoint2D::SetUseLimits(bool value) {
    useLimits = value;
    Refresh();
}

void HingeJoint2D::SetLimits(JointAngleLimits2D value) {
    limits = value;
    Refresh();
}

float HingeJoint2D::JointAngle() const { return Slot() ? Slot().world->HingeAngle(*this) : 0.0f; }

float HingeJoint2D::JointSpeed() const { return Slot() ? Slot().world->HingeSpeed(*this) : 0.0f; }

} // namespace vexa
