#include "game/ui/UIFirstTouch.h"

#include "platform/input/Input.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/GraphicRaycaster.h"

namespace vexa {

void UIFirstTouch::Update() {
    if (fired || !Input::GetMouseButtonDown(0)) return;
    const Vector3 pointer = Input::MousePosition();
    const auto* raycaster = GetComponent<GraphicRaycaster>();
    // A press on a button is that button's, not the start of the play.
    if (raycaster && !raycaster->Raycast({pointer.x, pointer.y}).empty()) return;
    fired = true;
    onFirstTouch.Invoke();
}

VEXA_REGISTER_COMPONENT(UIFirstTouch, VEXA_FIELD(onFirstTouch));

} // namespace vexa
