/*
 * Measures the active rows, sets the card's height, then places each row down from the top edge,
 * in child order. With paddings of 10, spacing 5 and rows 40 and 60 high, the card is 125 high and
 * the rows sit at -10 and -55.
 */
#include "game/ui/UIColumnLayout.h"

#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <vector>

namespace vexa {

void UIColumnLayout::OnEnable() { Arrange(); }

void UIColumnLayout::LateUpdate() { Arrange(); }

void UIColumnLayout::Arrange() {
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    std::vector<RectTransform*> rows;
    for (Transform* child : GetTransform().Children()) {
        SceneObject& row = child->Object();
        if (row.IsDestroyed() || !row.IsActiveSelf()) continue;
        if (auto* r = row.GetComponent<RectTransform>()) rows.push_back(r);
    }
    // The height first: the rows hang from the top edge, which moves with it.
    float height = paddingTop + paddingBottom;
    for (const RectTransform* r : rows) height += r->sizeDelta.y;
    // The guard matters with no rows: the unsigned size minus one would wrap to a huge number.
    if (rows.size() > 1) height += spacing * static_cast<float>(rows.size() - 1);
    own->SetHeight(height);
    float y = paddingTop;
    for (RectTransform* r : rows) {
        // Anchor and pivot both at the top make -y the distance below the card's edge.
        r->anchorMin.y = 1;
        r->anchorMax.y = 1;
        r->pivot.y = 1;
        r->SetAnchoredPosition({r->AnchoredPosition().x, -y});
        y += r->sizeDelta.y + spacing;
    }
}

VEXA_REGISTER_COMPONENT(UIColumnLayout, VEXA_FIELD(paddingTop), VEXA_FIELD(paddingBottom), VEXA_FIELD(spacing));

} // namespace vexa
