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

    // Notched phones report an inset at the bottom too, and that is the one measured; a screen
    // whose only inset is at the top (a notch over a flat bottom edge) would leave the row under
    // the notch, so there the top inset is taken. Pixels; the canvas scale turns them into the
    // element's units.
    const Rect safe = Screen::SafeArea();
    const float topInset = std::max(0.0f, static_cast<float>(Screen::Height()) - (safe.y + safe.height));
    const float inset = safe.y > 0 ? safe.y : topInset;
    Transform& t = GetTransform();
    t.SetLocalPosition(t.LocalPosition() + Vector3{0, -inset / scaleFactor, 0});
}

VEXA_REGISTER_COMPONENT(IphoneXTopFitter);

} // namespace vexa
