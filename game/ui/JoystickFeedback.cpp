/*
 * Each frame decides whether the held press is steering, and shows or hides the stick accordingly.
 * What the press landed on is judged once, when it goes down, and remembered until release, so a
 * finger sliding off a button never starts to steer.
 */
#include "game/ui/JoystickFeedback.h"

#include "game/combat/Enemy.h"
#include "game/play/LevelManager.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"

namespace vexa {

void JoystickFeedback::Hide() {
    if (stick && stick->IsActiveSelf()) stick->SetActive(false);
}

void JoystickFeedback::Update() {
    if (!stick) return;
    const Vector3 pointer = Input::MousePosition();
    if (Input::GetMouseButtonDown(0)) {
        const Canvas* canvas = GetComponentInParent<Canvas>();
        const Canvas* root = canvas ? &canvas->RootCanvas() : nullptr;
        const auto* raycaster = root ? root->GetComponent<GraphicRaycaster>() : nullptr;
        // The root canvas's raycaster is asked; without one, the press counts as off the
        // interface.
        pressOnInterface = raycaster && !raycaster->Raycast({pointer.x, pointer.y}).empty();
    }
    const LevelManager* controller = LevelManager::Instance();
    const bool steering = controller && controller->gameStarted && !controller->gameOver && !controller->pause &&
                          Input::GetMouseButton(0) && !pressOnInterface;
    // The setting is read again on every steering frame, so switching it off hides a stick already
    // shown.
    if (!steering || !Prefs::GetBool("joystick")) {
        Hide();
        if (!Input::GetMouseButton(0)) pressOnInterface = false;
        return;
    }
    // Placed only on appearing; otherwise the stick would follow the finger and give no direction.
    if (stick->IsActiveSelf()) return;
    // A screen-space canvas is laid out in pixels: the press point, in this element's units, is
    // the stick's place (the stick hangs from this element's centre).
    const Vector3 local = GetTransform().InverseTransformPoint({pointer.x, pointer.y, 0});
    stick->SetActive(true);
    if (auto* rect = stick->GetComponent<RectTransform>()) rect->SetAnchoredPosition({local.x, local.y});
    // The knob keeps its last offset while hidden, so it is centred again.
    if (Transform* knob = stick->GetTransform().GetChild(0)) knob->SetLocalPosition({0, 0, 0});
}

VEXA_REGISTER_COMPONENT(JoystickFeedback, VEXA_FIELD(stick));

} // namespace vexa
