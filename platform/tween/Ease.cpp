/*
 * Turns linear progress into eased progress, with one formula per curve. Progress outside 0 to 1
 * is cut off before the curve is chosen, so both ends are exact.
 */
#include "platform/tween/Ease.h"

namespace vexa {

namespace {
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Centres the parabola on this arc's lowest point: 0.75 at t = 1.5 / 2.75, rising to 1 at
        // both ends of the arc.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

float Evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // The halves meet: at t = 0.5 both formulas give 0.5.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
        const float u = t - 1;
        return u * u * u + 1;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4 * t * t * t;
        const float u = 2 * t - 2;
        return 0.5f * u * u * u + 1;
    }
    case Ease::OutBounce: return OutBounce(t);
    }
    return t;
}

} // namespace vexa
