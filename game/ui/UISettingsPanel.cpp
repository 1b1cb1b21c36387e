/*
 * Switches the debug panel on through a handler registered during static initialization under the
 * name "OnCM"; with no panel set, the call does nothing.
 */
#include "game/ui/UISettingsPanel.h"

#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIHandlers.h"

namespace vexa {

void UISettingsPanel::OnCM() {
    if (debugPanel) debugPanel->SetActive(true);
}

namespace {
[[maybe_unused]] const bool handlers = [] {
    UIHandlers::Register<UISettingsPanel>("OnCM", &UISettingsPanel::OnCM);
    return true;
}();
} // namespace

VEXA_REGISTER_COMPONENT(UISettingsPanel, VEXA_FIELD(debugPanel));

} // namespace vexa
