#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace vexa {

// A caption written straight over the level, with no panel behind it (the start panel's title,
// tagline and labels). It is authored dark with a light shadow, which reads over the bright looks;
// a dark look asks for light letters with a dark shadow instead.
class UIInk final : public Component {
public:
    static const Color kLightInk;
    static const Color kLightInkShadow;

    // Light letters over a dark look, or the authored colours back.
    void Lighten(bool light);

private:
    bool recorded = false;
    Color authoredColor, authoredShadow;
};

} // namespace vexa
