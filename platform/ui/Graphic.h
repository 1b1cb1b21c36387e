#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

#include <glm/mat4x4.hpp>

namespace vexa {

class Canvas;
class RectTransform;
class UiBatch;
struct UiQuad;

// Something the interface draws inside its rectangle: a text or an image. Its colour's alpha is
// what a fade changes; a button's tint multiplies the colour without touching it.
class Graphic : public Behaviour {
public:
    Color color;
    // Taps on the graphic's rectangle hit it; off for decorations that must not block taps.
    bool raycastTarget = true;

    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    float Alpha() const { return color.a; }
    // Keeps red, green and blue.
    void SetAlpha(float alpha) { color.a = alpha; }

    // Multiplies the colour when drawn (a button's state); white by default.
    Color Tint() const { return tint; }
    void SetTint(Color value) { tint = value; }
    Color DrawColor() const;

    RectTransform& GetRectTransform() const;
    // The nearest canvas on this object or above it; nullptr outside any canvas.
    Canvas* GetCanvas() const;

    // Whether a tap at a screen point lands on this graphic (inside its rectangle by default).
    virtual bool HitTest(Vector2 screenPoint) const;
    // Appends the graphic's quads in screen pixels.
    virtual void Populate(UiBatch& batch) const = 0;

    void Awake() override;

protected:
    // A quad over a local rectangle (relative to the pivot), mapped to screen pixels by
    // `toScreen` (the transform's local-to-world matrix, taken once per graphic).
    UiQuad QuadFor(const glm::mat4& toScreen, float x0, float y0, float x1, float y1) const;

private:
    Color tint{1, 1, 1, 1};
};

} // namespace vexa
