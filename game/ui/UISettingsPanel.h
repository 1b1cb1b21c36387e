#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

// The settings panel's entry to the debug panel, which stays hidden until opened.
class UISettingsPanel : public Behaviour {
public:
    Ref<SceneObject> debugPanel;

    void OnCM();
};

} // namespace vexa
