/*
 * Answers which graphics lie under a screen point by gathering the canvas's draw items afresh on
 * each call and testing each against the point; a disabled raycaster or an object without a canvas
 * gives an empty list.
 */
#include "platform/ui/GraphicRaycaster.h"

#include "platform/scene/FieldInfo.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

namespace vexa {

std::vector<Graphic*> GraphicRaycaster::Raycast(Vector2 screenPoint) const {
    std::vector<Graphic*> hits;
    if (!IsActiveAndEnabled()) return hits;
    const Canvas* canvas = GetComponent<Canvas>();
    if (!canvas) return hits;
    std::vector<UISystem::DrawItem> items;
    UISystem::CollectCanvas(*canvas, items);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (UISystem::Hits(*it, screenPoint)) hits.push_back(it->graphic);
    }
    return hits;
}

VEXA_REGISTER_COMPONENT(GraphicRaycaster);

} // namespace vexa
