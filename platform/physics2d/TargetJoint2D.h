#pragma once

#include "platform/physics2d/Joint2D.h"

namespace vexa {

// Pulls a point of its body (`anchor`, in the object's local space) toward a world point, like a
// finger dragging it: a spring of `frequency` hertz and `dampingRatio`, never pulling harder than
// `maxForce`. Joined to nothing else (`connectedBody` is ignored).
class TargetJoint2D final : public Joint2D {
public:
    TargetJoint2D() : Joint2D(Kind::Target) {}

    Vector2 Target() const { return target; }
    void SetTarget(Vector2 world);
    float MaxForce() const { return maxForce; }
    void SetMaxForce(float newtons);
    float Frequency() const { return frequency; }
    void SetFrequency(float hertz);
    float DampingRatio() const { return dampingRatio; }
    void SetDampingRatio(float ratio);

private:
    friend class Physics2D;
    Vector2 target{0, 0};
    float maxForce = 1000;
    float frequency = 5;
    float dampingRatio = 0.7f;
    VEXA_REGISTRATION_FRIEND(TargetJoint2D); // reads the fields scene files may set
};

} // namespace vexa
