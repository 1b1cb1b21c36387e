#pragma once

#include "platform/scene/Component.h"

#include <vector>

namespace vexa {

class ParticleSystem;

// Confetti for a won level: plays every particle effect under its object once, in the frame the
// level controller reports the win. The effects stand at the screen's edges (each has a
// ToScreenFitter), so they burst from the sides of any screen shape.
class WinConfetti final : public Behaviour {
public:
    void Awake() override;
    void Update() override;

private:
    bool played = false;
    std::vector<ParticleSystem*> effects;
};

} // namespace vexa
