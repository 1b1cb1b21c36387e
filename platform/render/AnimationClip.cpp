#include "platform/render/AnimationClip.h"

#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace vexa {
namespace {

// Index of the key at or before t, and the fraction toward the next one.
std::pair<std::size_t, float> Locate(const std::vector<float>& times, float t) {
    if (times.size() < 2 || t <= times.front()) return {0, 0.0f};
    if (t >= times.back()) return {times.size() - 1, 0.0f};
    // times must be ascending. The early returns leave t strictly between the first and last key,
    // so i and i + 1 both exist. With times 0, 1, 3 and t = 2, i is 1 and the fraction 0.5.
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    const std::size_t i = static_cast<std::size_t>(it - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    return {i, span > 0 ? (t - times[i]) / span : 0.0f};
}

template <typename T, typename Mix>
T At(const std::vector<T>& keys, std::pair<std::size_t, float> where, Mix mix) {
    // A list shorter than times holds its last value. keys must not be empty, or size() - 1 would
    // wrap around; Evaluate checks that first.
    const std::size_t i = std::min(where.first, keys.size() - 1);
    if (i + 1 >= keys.size() || where.second <= 0) return keys[i];
    return mix(keys[i], keys[i + 1], where.second);
}

} // namespace

float AnimationClip::WrapTime(float seconds) const {
    if (!loop || length <= 0) return std::clamp(seconds, 0.0f, std::max(length, 0.0f));
    const float t = std::fmod(seconds, length);
    // fmod keeps the sign of its input: -0.5 in a 2-second loop stays -0.5 and is moved to 1.5.
    return t < 0 ? t + length : t;
}

TransformPose AnimationClip::Evaluate(std::size_t index, float seconds) const {
    TransformPose pose;
    if (index >= curves.size()) return pose;
    const TransformCurve& c = curves[index];
    const auto where = Locate(c.times, WrapTime(seconds));
    auto lerp3 = [](Vector3 a, Vector3 b, float f) { return a + (b - a) * f; };
    if (!c.positions.empty()) {
        pose.position = At(c.positions, where, lerp3);
        pose.hasPosition = true;
    }
    if (!c.rotations.empty()) {
        pose.rotation = At(c.rotations, where, [](Quaternion a, Quaternion b, float f) { return glm::slerp(a, b, f); });
        pose.hasRotation = true;
    }
    if (!c.scales.empty()) {
        pose.scale = At(c.scales, where, lerp3);
        pose.hasScale = true;
    }
    return pose;
}

void AnimationClip::Sample(const std::vector<Transform*>& targets, float seconds) const {
    for (std::size_t i = 0; i < curves.size() && i < targets.size(); ++i) {
        Transform* target = targets[i];
        if (!target) continue;
        const TransformPose pose = Evaluate(i, seconds);
        if (pose.hasPosition) target->SetLocalPosition(pose.position);
        if (pose.hasRotation) target->SetLocalRotation(pose.rotation);
        if (pose.hasScale) target->SetLocalScale(pose.scale);
    }
}

} // namespace vexa
