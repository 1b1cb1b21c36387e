#pragma once

namespace vexa {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBounce };

// The eased progress at linear progress t in [0, 1]; 0 at 0 and 1 at 1 for every curve.
float Evaluate(Ease ease, float t);

} // namespace vexa
