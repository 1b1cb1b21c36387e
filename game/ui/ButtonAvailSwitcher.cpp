/*
 * Switches a button between its active and passive sprites, updating whichever of the Image and
 * Button components its object has.
 */
#include "game/ui/ButtonAvailSwitcher.h"

#include "platform/render/Sprite.h"
#include "platform/scene/FieldInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vexa {

void ButtonAvailSwitcher::Activate(bool activate) {
    if (Image* image = GetComponent<Image>()) image->SetSprite(activate ? activeSprite : passiveSprite);
    if (Button* button = GetComponent<Button>()) {
        // The state is copied, changed in one field and written back, so the button's other state
        // sprites stay as they were.
        SpriteState pictures = button->GetSpriteState();
        pictures.pressedSprite = activate ? activeSpriteHover : passiveSpriteHover;
        button->SetSpriteState(std::move(pictures));
    }
}

VEXA_REGISTER_COMPONENT(ButtonAvailSwitcher, VEXA_FIELD(passiveSprite), VEXA_FIELD(activeSprite),
                        VEXA_FIELD(passiveSpriteHover), VEXA_FIELD(activeSpriteHover));

} // namespace vexa
