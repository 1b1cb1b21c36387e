#pragma once

#include "platform/core/Math.h"
#include "platform/core/Transient.h"
#include "platform/render/QueuePlace.h"
#include "platform/scene/Component.h"

namespace vexa {

// The sun: a directional light shining along its object's forward (+z) axis. The renderer uses
// the brightest active one; without any, a soft default from above-front.
class Light final : public Component {
public:
    Color color{1.0f, 0.95f, 0.88f, 1};
    float intensity = 0.75f;

    ~Light() override;
    // Enabled lights are listed in the renderer's queue.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderQueue;
    Transient<QueuePlace> queued;
};

// Scene-wide lighting: the ambient light from the sky (faces turned up) and the ground (faces
// turned down) that keeps shaded sides readable, and a linear fog on lit surfaces: nothing nearer
// than fogStart to the camera, all fogColor from fogEnd on. The fog is off while fogEnd is not
// beyond fogStart (the default).
struct RenderSettings {
    static Color ambientSky;
    static Color ambientGround;
    static Color fogColor;
    static float fogStart;
    static float fogEnd;
};

} // namespace vexa
