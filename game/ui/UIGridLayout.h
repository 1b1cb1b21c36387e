#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace vexa {

// Places the active children of its rectangle in rows of `columns` cells, left to right and top
// to bottom, centred horizontally, from the top edge. Children added at run time (copied level
// buttons) fall into place on the next frame.
class UIGridLayout : public Behaviour {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    int columns = 4;

    void LateUpdate() override;
    void Arrange();
};

} // namespace vexa
