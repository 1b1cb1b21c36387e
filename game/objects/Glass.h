#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// A glass block that glints: now and then a sparkle appears at one of its outline points, unless
// another collider covers that point.
class Glass final : public Behaviour {
public:
    static constexpr float kSparkleChance = 0.05f; // per frame
    static constexpr float kSparkleDepth = -0.26f; // towards the viewer
    // Glints made ready in the object pool before the first frame: a glint lasts about 20 frames,
    // so one glass rarely has more than four at once, and play makes none.
    static constexpr int kReadyGlints = 4;

    void Start() override;
    void Update() override;
};

} // namespace vexa
