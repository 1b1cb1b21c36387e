#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// Stacks the active children of its rectangle from the top down, each at its own height and
// horizontal place, and sizes its own height to hold them: a card whose rows come and go (the
// result card's wheel, next and retry) closes up instead of keeping a hole. Runs when enabled,
// so that the first frame's layout already has the rows in place, and again after every frame's
// updates.
class UIColumnLayout : public Behaviour {
public:
    float paddingTop = 0;
    float paddingBottom = 0;
    float spacing = 0;

    void OnEnable() override;
    void LateUpdate() override;
    void Arrange();
};

} // namespace vexa
