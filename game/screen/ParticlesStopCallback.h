#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// Sits on a pooled particle effect and hands its object back to the pool the moment the effect
// has stopped and its last particle has died, so the next spawn of the template reuses it.
class ParticlesStopCallback final : public Behaviour {
public:
    // Before the first frame, so the effect may be attached after this component.
    void Start() override;
    void OnParticleSystemStopped() override;
};

} // namespace vexa
