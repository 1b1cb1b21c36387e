#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/UIEvent.h"

namespace vexa {

// Calls `onFirstTouch` once per scene, at the first press that lands on no interface element:
// the press that starts the play. Sits on the canvas, whose raycaster tells what the press hit.
class UIFirstTouch final : public Behaviour {
public:
    UIEvent onFirstTouch;

    void Update() override;
    bool HasFired() const { return fired; }

private:
    bool fired = false;
};

} // namespace vexa
