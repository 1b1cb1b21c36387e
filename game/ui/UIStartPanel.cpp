/*
 * Writes the saved "coins" value into the caption at each activation; with no caption set it does
 * nothing.
 */
#include "game/ui/UIStartPanel.h"

#include "platform/prefs/Prefs.h"
#include "platform/scene/FieldInfo.h"
#include "platform/ui/Text.h"

namespace vexa {

void UIStartPanel::OnEnable() {
    if (Text* coins = coinsText.Get()) coins->SetText(std::to_string(Prefs::GetInt("coins")));
}

VEXA_REGISTER_COMPONENT(UIStartPanel, VEXA_FIELD(coinsText));

} // namespace vexa
