#pragma once

#include "platform/scene/Component.h"

namespace vexa {

enum class JointType { Hinge = 0, Fixed = 1 };

// A joint marker of a physics level: the level builder turns it into a joint at the marker's place
// that pins the body under it to the world, or joins it to a second body under the same point.
class MyJoint final : public Behaviour {
public:
    JointType type = JointType::Hinge;
    bool toWorld = false; // join only the first body under the marker, to the world
    float motorSpeed = 0; // hinge motor, degrees per second; 0 leaves the motor off

    static constexpr float kMaxMotorTorque = 500.0f;

    // Makes the joint from the colliders at the marker's position (the builder then removes the
    // marker). Nothing under the marker: nothing happens. Returns whether a joint was made.
    bool Resolve();
};

} // namespace vexa
