#pragma once

namespace vexa {

// A hinge's motor: the speed it drives towards and the torque it may use to get there.
struct JointMotor2D {
    float motorSpeed = 0;         // degrees per second
    float maxMotorTorque = 10000; // newton-metres
};

} // namespace vexa
