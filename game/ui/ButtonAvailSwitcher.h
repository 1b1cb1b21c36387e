#pragma once

#include "platform/scene/Component.h"

#include <memory>

namespace vexa {

struct Sprite;

// The on/off look of a toggle button: the image's picture and the button's pressed picture.
class ButtonAvailSwitcher : public Behaviour {
public:
    std::shared_ptr<Sprite> passiveSprite;
    std::shared_ptr<Sprite> activeSprite;
    std::shared_ptr<Sprite> passiveSpriteHover;
    std::shared_ptr<Sprite> activeSpriteHover;

    void Activate(bool activate);
};

} // namespace vexa
