#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// Moves an interface element down by the screen's safe-area inset (in canvas units), so that it
// clears what a notched phone covers. Acts once, before its first frame; must sit under a canvas.
class IphoneXTopFitter final : public Behaviour {
public:
    void Start() override;
    // The inset it moves by, in screen pixels (0 on a screen without one).
    static float InsetPixels();
};

} // namespace vexa
