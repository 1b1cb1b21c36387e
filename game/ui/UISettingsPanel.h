#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

// The settings panel's own rows: the steering stick's switch (the saved "joystick"), and the
// entry to the debug panel, which stays hidden until opened.
class UISettingsPanel : public Behaviour {
public:
    Ref<SceneObject> debugPanel;
    Ref<SceneObject> buttonJoystick; // a ButtonAvailSwitcher in its subtree shows on or off

    void OnEnable() override;
    void OnCM();
    // Turns the stick under the steering finger on or off.
    void OnJoystick();

private:
    void ShowJoystickToggle() const;
};

} // namespace vexa
