#include "game/screen/IphoneXTopFitter.h"

#include "platform/core/Assert.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/window/Screen.h"

namespace vexa {

void IphoneXTopFitter::Start() {
    const Canvas* canvas = GetComponentInParent<Canvas>();
    if (!VEXA_ASSERT(canvas, "IphoneXTopFitter must sit on or under a Canvas")) return;
    const float scaleFactor = canvas->ScaleFactor();
    if (!VEXA_ASSERT(scaleFactor > 0, "IphoneXTopFitter: the canvas has no scale")) return;

    // The inset is the safe area's distance from the screen's lower edge, in pixels; the canvas
    // scale turns it into the element's units.
    const float inset = Screen::SafeArea().y;
    Transform& t = GetTransform();
    t.SetLocalPosition(t.LocalPosition() + Vector3{0, -inset / scaleFactor, 0});
}

VEXA_REGISTER_COMPONENT(IphoneXTopFitter);

} // namespace vexa
