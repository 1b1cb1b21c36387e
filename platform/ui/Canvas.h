#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace vexa {

class RectTransform;

enum class CanvasScaleMode {
    ConstantPixelSize,   // scaleFactor as set
    ScaleWithScreenSize, // scale from the reference resolution
    Expand,              // the reference rectangle fits the screen whole: the smaller of the two ratios
};

// The root of a screen-space interface: its rectangle covers the screen and everything below it
// is laid out in canvas units, which the scale factor turns into screen pixels. A canvas below
// another canvas is a drawing group: it keeps its parent's space and may sort on its own.
class Canvas final : public Behaviour {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height; values between blend the two on a log scale, so a screen
    // twice as wide and half as high as the reference gives 1 at 0.5.
    float matchWidthOrHeight = 0;
    float scaleFactor = 1; // ConstantPixelSize only
    // Canvases draw from the lowest order up; taps go to the highest first. Nested canvases share
    // their root's order unless overrideSorting is set.
    int sortingOrder = 0;
    bool overrideSorting = false;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    static float ScaleFactorFor(Vector2 screen, Vector2 reference, float match);
    // Expand: a screen wider than the reference matches its height, a narrower one its width, so
    // every reference pixel is on screen and the spare room goes to the longer side.
    static float ExpandFactorFor(Vector2 screen, Vector2 reference);
    bool IsRootCanvas() const;
    const Canvas& RootCanvas() const;
    // The order this canvas draws in: its own when root or overriding, else its parent canvas's.
    int EffectiveSortingOrder() const;
    RectTransform& GetRectTransform() const;

    // Sizes and places a root canvas for the current screen (the interface system calls it every
    // frame before layout; a new canvas calls it when created).
    void Fit() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace vexa
