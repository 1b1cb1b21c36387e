#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// A heavy block of a built level: twice the mass it was given, and deadly to a lighter enemy it
// runs into.
class DynamicPoly final : public Behaviour {
public:
    static constexpr float kMassFactor = 2.0f;
    static constexpr float kKillMassRatio = 4.0f; // enemies lighter than 4 x this block die
    static constexpr float kKillSpeed = 0.01f;    // metres per second; slower is resting

    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

} // namespace vexa
