#pragma once

#include "platform/physics2d/Joint2D.h"
#include "platform/physics2d/JointAngleLimits2D.h"
#include "platform/physics2d/JointMotor2D.h"

namespace vexa {

// Lets the two bodies turn about one shared point. The motor drives the connected body's turn
// relative to this one at `motorSpeed`; joined to the world, this body turns at −motorSpeed
// (a positive speed turns it clockwise).
class HingeJoint2D final : public Joint2D {
public:
    HingeJoint2D() : Joint2D(Kind::Hinge) {}

    bool UseMotor() const { return useMotor; }
    void SetUseMotor(bool value);
    JointMotor2D Motor() const { return motor; }
    void SetMotor(JointMotor2D value);
    bool UseLimits() const { return useLimits; }
    void SetUseLimits(bool value);
    JointAngleLimits2D Limits() const { return limits; }
    void SetLimits(JointAngleLimits2D value);

    // The connected body's angle relative to this one since the joint was made (degrees).
    float JointAngle() const;
    // Its rate of change (degrees per second).
    float JointSpeed() const;

private:
    friend class Physics2D;

    bool useMotor = false;
    JointMotor2D motor;
    bool useLimits = false;
    JointAngleLimits2D limits;
    VEXA_REGISTRATION_FRIEND(HingeJoint2D); // reads the fields scene files may set
};

} // namespace vexa
