/*
 * Computes how many screen pixels a canvas unit takes and fits the root canvas's rectangle to the
 * screen. Scale settings are read from the topmost canvas, whichever canvas is asked, so a nested
 * one never scales on its own. Enabling and disabling add the canvas to and remove it from the
 * interface system, when there is one.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/ExactComponent.h"

#include "platform/scene/FieldInfo.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "platform/window/Screen.h"

#include <algorithm>
#include <cmath>

namespace vexa {

float Canvas::ScaleFactorFor(Vector2 screen, Vector2 reference, float match) {
    // Keeps zero and negative sizes away from the divisions and logarithms; a scale of 1 stands
    // in.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    float t = std::clamp(match, 0.0f, 1.0f);
    // With a 1080x1920 reference, a 2160x1920 screen and match 0.5, the logs are 1 and 0, so the
    // result is 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

float Canvas::ExpandFactorFor(Vector2 screen, Vector2 reference) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // A 1440x1920 screen against 1080x1920 gives min(1.33, 1) = 1.
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

float Canvas::ScaleFactor() const {
    const Canvas& root = RootCanvas();
    if (root.scaleMode == CanvasScaleMode::ConstantPixelSize) return root.scaleFactor > 0 ? root.scaleFactor : 1;
    if (root.scaleMode == CanvasScaleMode::Expand)
        return ExpandFactorFor(UISystem::ScreenSize(), root.referenceResolution);
    return ScaleFactorFor(UISystem::ScreenSize(), root.referenceResolution, root.matchWidthOrHeight);
}

bool Canvas::IsRootCanvas() const {
    const Transform* parent = GetTransform().Parent();
    // The search starts at the parent because GetComponentInParent also looks at the object it is
    // called on.
    return !parent || !parent->Object().GetComponentInParent<Canvas>();
}

const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        // Keeps overwriting on the way up, so the topmost canvas wins, not the nearest.
        if (const Canvas* c = t->Object().GetComponent<Canvas>()) root = c;
    }
    return *root;
}

int Canvas::EffectiveSortingOrder() const {
    if (overrideSorting || IsRootCanvas()) return sortingOrder;
    const Transform* parent = GetTransform().Parent();
    // Not being a root guarantees both a parent and a canvas above; the recursion stops at the
    // first overriding canvas or at the root.
    return parent->Object().GetComponentInParent<Canvas>()->EffectiveSortingOrder();
}

RectTransform& Canvas::GetRectTransform() const {
    auto* rect = ExactComponent<RectTransform>(Object());
    if (!rect) rect = Object().AddComponent<RectTransform>();
    return *rect;
}

void Canvas::Fit() const {
    if (!IsRootCanvas()) return;
    RectTransform& rect = GetRectTransform();
    rect.SetDrivenByCanvas(true);
    Vector2 screen = UISystem::ScreenSize();
    float scale = ScaleFactor();
    rect.pivot = {0.5f, 0.5f};
    // A 2160x3840 screen at scale 2 gives 1080x1920 units. ScaleFactor falls back to 1 for
    // unusable settings, which keeps this division off zero.
    rect.sizeDelta = screen / scale;
    Transform& t = GetTransform();
    t.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
    t.SetRotation({1, 0, 0, 0});
    Vector3 parentScale = t.Parent() ? t.Parent()->LossyScale() : Vector3{1, 1, 1};
    // Dividing by the parent's scale cancels it, so one unit covers `scale` pixels even under a
    // scaled parent.
    t.SetLocalScale(Vector3{scale, scale, scale} / parentScale);
}

void Canvas::Awake() {
    // Needed for nested canvases too, for which Fit returns before touching the rectangle.
    GetRectTransform();
    Fit();
}

void Canvas::OnEnable() {
    if (auto* system = UISystem::Find(GetEngine())) system->AddCanvas(*this);
}
void Canvas::OnDisable() {
    if (auto* system = UISystem::Find(GetEngine())) system->RemoveCanvas(*this);
}

VEXA_REGISTER_ENUM(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize, Expand);
VEXA_REGISTER_COMPONENT(Canvas, VEXA_FIELD(scaleMode), VEXA_FIELD(referenceResolution), VEXA_FIELD(matchWidthOrHeight),
                        VEXA_FIELD(scaleFactor), VEXA_FIELD(sortingOrder), VEXA_FIELD(overrideSorting));

} // namespace vexa
