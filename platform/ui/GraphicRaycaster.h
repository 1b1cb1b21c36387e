#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

#include <vector>

namespace vexa {

class Graphic;

// Lets taps reach the graphics of its canvas: lists the graphics under a screen point, topmost
// first. Only active, enabled graphics with raycastTarget set count; a page view's viewport hides
// what lies outside it. Put one on every canvas whose elements take taps.
class GraphicRaycaster final : public Behaviour {
public:
    // Graphics of this canvas (and of canvases nested in it) under `screenPoint` (pixels, origin
    // bottom left), topmost first.
    std::vector<Graphic*> Raycast(Vector2 screenPoint) const;
};

} // namespace vexa
