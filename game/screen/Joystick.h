#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// A touch stick on a screen-space canvas: its first child, the knob, sits kKnobDistance units
// from the stick's centre in the direction of the latest moving finger. The knob stays where it
// is when the fingers rest or lift.
class Joystick final : public Behaviour {
public:
    static constexpr float kKnobDistance = 65.0f; // stick units

    void Update() override;
};

} // namespace vexa
