/*
 * Turns a copied level button into one of three looks, chosen by the results digit. The completed
 * look returns early, so the number is centred just for the two looks without stars. The available
 * look leaves the button as it was copied, while the locked one blanks the number and turns off
 * interaction.
 */
#include "game/ui/UIButtonLevel.h"

#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

namespace vexa {

void UIButtonLevel::Init(int levelIndex, int score) {
    Text* text = levelText.Get();
    if (text) text->SetText(std::to_string(levelIndex));
    Image* image = GetComponent<Image>();
    if (score >= 1 && score <= 3) {
        if (image) image->SetColor(colorComplete);
        // One entry stands for the whole star picture, so a score of 2 activates stars[1] alone
        // and leaves the other entries as they were.
        const auto entry = static_cast<std::size_t>(score - 1);
        if (entry < stars.size() && stars[entry]) stars[entry]->SetActive(true);
        return;
    }
    // Without stars underneath, the number sits in the middle of the button.
    if (text) {
        if (auto* r = text->GetComponent<RectTransform>()) r->SetAnchoredPosition({0, 3});
        text->GetTransform().SetLocalPosition({0, 3, 0});
    }
    if (score == 9) {
        if (image) image->SetColor(colorAvailable);
        return;
    }
    if (text) text->SetText("");
    if (image) image->SetColor(colorLocked);
    if (lockIcon) lockIcon->SetActive(true);
    if (auto* button = GetComponent<Button>()) button->SetInteractable(false);
}

VEXA_REGISTER_COMPONENT(UIButtonLevel, VEXA_FIELD(colorComplete), VEXA_FIELD(colorAvailable), VEXA_FIELD(colorLocked),
                        VEXA_FIELD(levelText), VEXA_FIELD(stars), VEXA_FIELD(lockIcon));

} // namespace vexa
