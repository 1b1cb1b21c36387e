#include "game/ui/UIInk.h"

#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace vexa {

const Color UIInk::kLightInk{1, 1, 1, 1};
const Color UIInk::kLightInkShadow{0x1B / 255.0f, 0x24 / 255.0f, 0x40 / 255.0f, 0.8f};

void UIInk::Lighten(bool light) {
    Text* text = Object().GetComponent<Text>();
    if (!text) return;
    // Taken at the first call rather than at wake-up, since a look may be worn while the panel is
    // still switched off.
    if (!recorded) {
        authoredColor = text->GetColor();
        authoredShadow = text->shadowColor;
        recorded = true;
    }
    // The text's own alpha stays: a fading caption keeps fading.
    const float alpha = text->Alpha();
    Color ink = light ? kLightInk : authoredColor;
    ink.a = alpha;
    text->SetColor(ink);
    text->shadowColor = light ? kLightInkShadow : authoredShadow;
}

VEXA_REGISTER_COMPONENT(UIInk);

} // namespace vexa
