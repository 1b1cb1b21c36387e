#pragma once

#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace vexa {

class Transform;

// The keyframes of one transform below an animated object: local position, rotation and scale at
// the given times (seconds), each list empty when that part is not animated or one value per time.
// Values between keys are linear (rotations spherical); before the first and after the last key
// the end values hold.
struct TransformCurve {
    std::string path; // slash-separated child names below the animated object; "" = the object
    std::vector<float> times;
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
    std::vector<Vector3> scales;
};

// A pose of one transform; `has*` says which parts the curve sets.
struct TransformPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    bool hasPosition = false, hasRotation = false, hasScale = false;
};

// A clip of keyframed local transforms, played by an Animator.
class AnimationClip {
public:
    std::string name;
    float length = 1.0f; // seconds
    bool loop = false;
    std::vector<TransformCurve> curves;

    // The pose of curve `index` at `seconds` into the clip (wrapped for looping clips).
    TransformPose Evaluate(std::size_t index, float seconds) const;
    // Writes the whole pose at `seconds` to the curves' targets (one per curve, nullptr = none).
    void Sample(const std::vector<Transform*>& targets, float seconds) const;
    float WrapTime(float seconds) const;
};

} // namespace vexa
