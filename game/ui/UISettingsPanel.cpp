/*
 * Shows the saved joystick preference on its button and flips it on a tap. The saved value is the
 * single source: the display is redrawn from it on enable and after a change, so the panel keeps
 * no copy that could disagree.
 */
#include "game/ui/UISettingsPanel.h"

#include "game/ui/ButtonAvailSwitcher.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIHandlers.h"

namespace vexa {

void UISettingsPanel::OnEnable() { ShowJoystickToggle(); }

void UISettingsPanel::OnCM() {
    if (debugPanel) debugPanel->SetActive(true);
}

void UISettingsPanel::OnJoystick() {
    Prefs::SetBool("joystick", !Prefs::GetBool("joystick"));
    ShowJoystickToggle();
}

void UISettingsPanel::ShowJoystickToggle() const {
    if (!buttonJoystick) return;
    if (auto* switcher = buttonJoystick->GetComponentInChildren<ButtonAvailSwitcher>(true)) {
        switcher->Activate(Prefs::GetBool("joystick"));
    }
}

namespace {
// Evaluated during static initialization; the constant exists for the registrations its
// initializer makes.
[[maybe_unused]] const bool handlers = [] {
    UIHandlers::Register<UISettingsPanel>("OnCM", &UISettingsPanel::OnCM);
    UIHandlers::Register<UISettingsPanel>("OnJoystick", &UISettingsPanel::OnJoystick);
    return true;
}();
} // namespace

VEXA_REGISTER_COMPONENT(UISettingsPanel, VEXA_FIELD(debugPanel), VEXA_FIELD(buttonJoystick));

} // namespace vexa
