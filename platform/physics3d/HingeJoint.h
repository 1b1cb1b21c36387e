#pragma once

#include "platform/physics3d/Joint.h"

namespace vexa {

// Turns about one axis (`axis`, through the anchor): a knee, an elbow, a door. With `useLimits`
// the angle from the pose at which the joint entered the world stays in [minAngle, maxAngle]
// degrees, positive turning the connected body clockwise about `axis` as seen from this body.
class HingeJoint final : public Joint {
public:
    HingeJoint() : Joint(Kind::Hinge) {}

    bool useLimits = false;
    float minAngle = -90.0f; // degrees, >= -180
    float maxAngle = 90.0f;  // degrees, <= 180, >= minAngle
};

} // namespace vexa
