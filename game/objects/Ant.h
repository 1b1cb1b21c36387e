#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// Spins a 2D body at a constant rate whatever hits it.
class Ant final : public Behaviour {
public:
    static constexpr float kAngularVelocity = -1155.0f; // degrees per second, clockwise

    void FixedUpdate() override;
};

} // namespace vexa
