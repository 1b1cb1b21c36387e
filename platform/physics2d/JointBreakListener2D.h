#pragma once

namespace vexa {

class Joint2D;

// A component on a joint's object that wants to hear when the joint breaks derives from this as
// well as from Component. Called after the physics step, before the joint is destroyed.
class JointBreakListener2D {
public:
    virtual void OnJointBreak2D(Joint2D& joint) = 0;

protected:
    ~JointBreakListener2D() = default;
};

} // namespace vexa
