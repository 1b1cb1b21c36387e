/*
 * Recomputes the rectangles of the active children every frame from their current order, so
 * nothing has to announce an added, hidden or removed child.
 */
#include "game/ui/UIGridLayout.h"

#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vexa {

void UIGridLayout::LateUpdate() { Arrange(); }

void UIGridLayout::Arrange() {
    // A column count of zero or less counts as one; the division below needs it.
    const int perRow = std::max(1, columns);
    const float rowWidth = static_cast<float>(perRow) * cellSize.x + static_cast<float>(perRow - 1) * spacing.x;
    int index = 0;
    for (Transform* child : GetTransform().Children()) {
        SceneObject& cell = child->Object();
        if (cell.IsDestroyed() || !cell.IsActiveSelf()) continue;
        auto* r = cell.GetComponent<RectTransform>();
        if (!r) continue;
        const int column = index % perRow;
        const int row = index / perRow;
        // Advances just for children that get a cell, so skipped ones leave no gap.
        ++index;
        r->SetAnchors({0.5f, 1}, {0.5f, 1});
        r->pivot = {0.5f, 0.5f};
        r->sizeDelta = cellSize;
        // The offset runs from the top centre to the cell's centre: with 4 columns of 100 and no
        // spacing, column 0 lands at x = -150.
        r->SetAnchoredPosition({-rowWidth * 0.5f + (static_cast<float>(column) + 0.5f) * cellSize.x +
                                    static_cast<float>(column) * spacing.x,
                                -(static_cast<float>(row) + 0.5f) * cellSize.y - static_cast<float>(row) * spacing.y});
    }
}

VEXA_REGISTER_COMPONENT(UIGridLayout, VEXA_FIELD(cellSize), VEXA_FIELD(spacing), VEXA_FIELD(columns));

} // namespace vexa
