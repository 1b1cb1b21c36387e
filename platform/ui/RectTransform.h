#pragma once

#include "platform/core/Id.h"
#include "platform/core/Rect.h"
#include "platform/scene/Component.h"

#include <array>

namespace vexa {

// The rectangle of an interface element, laid out inside its parent's rectangle. It sits beside
// the object's Transform and drives the transform's local x and y: anchors are fractions of the
// parent rectangle (min = max pins a point, min < max stretches), the pivot is the fraction of this
// rectangle that sits at the anchored position, sizeDelta is the size beyond what the anchors span.
// Units are those of the canvas (reference pixels); the canvas scales them to screen pixels.
//
// Code that moves the Transform directly (a tween, a knob following a finger) is respected: the
// next read or layout takes the anchored position from where the transform now is.
class RectTransform final : public Component {
public:
    RectTransform() = default;
    RectTransform(const RectTransform& other);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    // The pivot's offset from the anchor reference point, in parent units. Code reads and sets it
    // through AnchoredPosition()/SetAnchoredPosition(), which keep it in step with the transform.
    mutable Vector2 anchoredPosition{0, 0};

    // The pivot's offset from the anchor reference point, in parent units.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    // Anchors, pivot and offsets together: the usual way code places an element.
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Sets sizeDelta so that the rectangle is `size` wide/high with the current anchors.
    void SetSize(Vector2 size);
    void SetWidth(float width);
    void SetHeight(float height);

    // The rectangle in local units, relative to the pivot (the transform's origin).
    Rect GetRect() const;
    Vector2 Size() const;
    // Corners in world space, which for a screen-space canvas are screen pixels (origin bottom
    // left): lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> WorldCorners() const;
    // The bounds of the world corners.
    Rect ScreenRect() const;
    // Whether a screen point falls inside the (possibly rotated or scaled) rectangle.
    bool ContainsScreenPoint(Vector2 point) const;

    RectTransform* ParentRect() const;

    // Writes the transform's local x and y from the anchored position (the layout pass calls it
    // top-down whenever something it reads changed; a read calls it when needed).
    void Apply() const;
    // The canvas sizes and places its own root rectangle.
    void SetDrivenByCanvas(bool driven) { drivenByCanvas = driven; }
    bool IsDrivenByCanvas() const { return drivenByCanvas; }

    void Awake() override;

private:
    Vector2 AnchorReference() const;
    void Sync() const;

    // What Apply last wrote, to tell a layout write from someone moving the transform.
    mutable Vector3 appliedLocal{0, 0, 0};
    mutable Vector2 appliedReference{0, 0};
    mutable ObjectId appliedParent{};
    mutable bool applied = false;
    bool drivenByCanvas = false;
};

} // namespace vexa
