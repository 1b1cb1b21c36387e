#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace vexa {

// The sun: a directional light shining along its object's forward (+z) axis. The renderer uses
// the brightest active one; without any, a soft default from above-front.
class Light final : public Component {
public:
    Color color{1.0f, 0.95f, 0.88f, 1};
    float intensity = 0.75f;
};

// Scene-wide lighting: the ambient light from the sky (faces turned up) and the ground (faces
// turned down) that keeps shaded sides readable.
struct RenderSettings {
    static Color ambientSky;
    static Color ambientGround;
};

} // namespace vexa
