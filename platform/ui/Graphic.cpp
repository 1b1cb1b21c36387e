/*
 * Holds what drawn elements share: the final colour, the rectangle used for hit tests, and quads
 * mapped to screen pixels. Subclasses build their output from QuadFor, which applies DrawColor
 * itself.
 */
#include "platform/ui/Graphic.h"
#include "platform/ui/ExactComponent.h"

#include "platform/scene/FieldInfo.h"

#include "platform/render/UiBatch.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace vexa {

Color Graphic::DrawColor() const {
    // Alpha multiplies too: a fade at 0.5 under a tint of 0.5 draws at 0.25.
    return Color{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

RectTransform& Graphic::GetRectTransform() const {
    auto* rect = ExactComponent<RectTransform>(Object());
    // Adds the component when none is live, so callers always get a rectangle, though this const
    // call may change the object.
    if (!rect) rect = Object().AddComponent<RectTransform>();
    return *rect;
}

Canvas* Graphic::GetCanvas() const { return Object().GetComponentInParent<Canvas>(); }

void Graphic::Awake() { GetRectTransform(); }

bool Graphic::HitTest(Vector2 screenPoint) const { return GetRectTransform().ContainsScreenPoint(screenPoint); }

UiQuad Graphic::QuadFor(const glm::mat4& toScreen, float x0, float y0, float x1, float y1) const {
    auto at = [&](float x, float y) {
        glm::vec4 p = toScreen * glm::vec4(x, y, 0, 1);
        return Vector2{p.x, p.y};
    };
    UiQuad quad;
    // Corners go round the rectangle, not row by row; texture coordinates set on the quad must
    // follow the same order.
    quad.corners[0] = at(x0, y0);
    quad.corners[1] = at(x0, y1);
    quad.corners[2] = at(x1, y1);
    quad.corners[3] = at(x1, y0);
    quad.color = DrawColor();
    return quad;
}

VEXA_REGISTER_COMPONENT(Graphic, VEXA_FIELD(color), VEXA_FIELD(raycastTarget));

} // namespace vexa
