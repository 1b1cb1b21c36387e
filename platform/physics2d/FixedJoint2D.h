#pragma once

#include "platform/physics2d/Joint2D.h"

namespace vexa {

// Holds the two bodies rigidly together (or the body to the world) at the pose they had when the
// joint was made.
class FixedJoint2D final : public Joint2D {
public:
    FixedJoint2D() : Joint2D(Kind::Fixed) {}
};

} // namespace vexa
