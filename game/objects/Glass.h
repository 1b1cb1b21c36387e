#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// A glass block that glints: now and then a sparkle appears at one of its outline points, unless
// another collider covers that point.
class Glass final : public Behaviour {
public:
    static constexpr float kSparkleChance = 0.05f; // per frame
    static constexpr float kSparkleDepth = -0.26f; // towards the viewer

    void Update() override;
};

} // namespace vexa
