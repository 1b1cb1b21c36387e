/*
 * Holds the hinge's motor and limit settings and reads its motion back from the world. Each setter
 * stores its value and calls Refresh, not the Rebuild that Joint2D's anchor setters use.
 */
#include "platform/physics2d/HingeJoint2D.h"

#include "platform/physics2d/Physics2D.h"
#include "platform/scene/FieldInfo.h"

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

// The world measures the angle, so a hinge without a slot reads 0.
float HingeJoint2D::JointAngle() const { return Slot() ? Slot().world->HingeAngle(*this) : 0.0f; }

float HingeJoint2D::JointSpeed() const { return Slot() ? Slot().world->HingeSpeed(*this) : 0.0f; }

VEXA_REGISTER_STRUCT(JointMotor2D, VEXA_FIELD(motorSpeed), VEXA_FIELD(maxMotorTorque));
VEXA_REGISTER_STRUCT(JointAngleLimits2D, VEXA_FIELD(min), VEXA_FIELD(max));

VEXA_REGISTER_COMPONENT(HingeJoint2D, VEXA_BASE(Joint2D), VEXA_FIELD(useMotor), VEXA_FIELD(motor),
                        VEXA_FIELD(useLimits), VEXA_FIELD(limits));

} // namespace vexa
