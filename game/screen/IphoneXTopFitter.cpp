#include "game/screen/IphoneXTopFitter.h"

#include "platform/core/Assert.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/window/Screen.h"

#include <algorithm>

namespace vexa {

void IphoneXTopFitter::Start() {
    const Canvas* canvas = GetComponentInParent<Canvas>();
    if (!VEXA_ASSERT(canvas, "IphoneXTopFitter must sit on or under a Canvas")) return;
    const float scaleFactor = canvas->ScaleFactor();
    if (!VEXA_ASSERT(scaleFactor > 0, "IphoneXTopFitter: the canvas has no scale")) return;

    // Pixels; the canvas scale turns them into the element's units.
    Transform& t = GetTransform();
    t.SetLocalPosition(t.LocalPosition() + Vector3{0, -InsetPixels() / scaleFactor, 0});
}

float IphoneXTopFitter::InsetPixels() {
    // Notched phones report an inset at the bottom too, and that is the one measured; a screen
    // whose only inset is at the top (a notch over a flat bottom edge) would leave the row under
    // the notch, so there the top inset is taken.
    const Rect safe = Screen::SafeArea();
    const float topInset = std::max(0.0f, static_cast<float>(Screen::Height()) - (safe.y + safe.height));
    return safe.y > 0 ? safe.y : topInset;
}

VEXA_REGISTER_COMPONENT(IphoneXTopFitter);

} // namespace vexa
