#pragma once

namespace vexa {

// The range a hinge may turn through, relative to the angle it was made at.
struct JointAngleLimits2D {
    float min = 0; // degrees
    float max = 0; // degrees
};

} // namespace vexa
