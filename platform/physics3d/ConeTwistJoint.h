#pragma once

#include "platform/physics3d/Joint.h"

namespace vexa {

// A ball joint with limits, for necks, shoulders and hips: `axis` runs along the limb (its twist
// axis), `swingAxis` (made square to it) is the axis the limb swings about by up to `swingSpan1`
// degrees, and it swings about the third axis (axis x swingAxis) by up to `swingSpan2`; the twist
// about `axis` stays within `twistSpan` either way. Spans count from the pose at which the joint
// entered the world.
class ConeTwistJoint final : public Joint {
public:
    ConeTwistJoint() : Joint(Kind::ConeTwist) {}

    Vector3 swingAxis{0, 0, 1}; // in this object's local space
    float swingSpan1 = 45.0f;   // degrees, 0..180
    float swingSpan2 = 45.0f;   // degrees, 0..180
    float twistSpan = 45.0f;    // degrees, 0..180
};

} // namespace vexa
