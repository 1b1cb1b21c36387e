/*
 * Works out how a button looks from its state and passes taps on to its click event. The pressed
 * flag and interactable together give CurrentState; ApplyTransition turns that into a tint and, on
 * an Image, an override sprite. Setting either flag changes no visuals by itself, so
 * ApplyTransition has to run again before the change shows.
 */
#include "platform/ui/Button.h"

#include "platform/render/Sprite.h"

#include "platform/scene/FieldInfo.h"

#include "platform/scene/ComponentType.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace vexa {

Button::Button(const Button& other)
    : Behaviour(other), interactable(other.interactable), transition(other.transition),
      targetGraphic(other.targetGraphic), colors(other.colors), spriteState(other.spriteState), onClick(other.onClick) {
}

// The fallback is looked up on each call and not stored, so it also works before Awake has filled
// targetGraphic.
Graphic* Button::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnDisable() {
    // Cleared before ApplyTransition, which would otherwise still find the button Pressed and
    // leave that look on the graphic.
    pointerPressed = false;
    ApplyTransition();
}

// Disabled wins over Pressed. This reads interactable alone, while Click also needs the button
// active and enabled.
ButtonState Button::CurrentState() const {
    if (!interactable) return ButtonState::Disabled;
    return pointerPressed ? ButtonState::Pressed : ButtonState::Normal;
}

void Button::ApplyTransition() {
    Graphic* graphic = TargetGraphic();
    if (!graphic) return;
    ButtonState current = CurrentState();
    if (transition == ButtonTransition::ColorTint) {
        Color c = current == ButtonState::Pressed    ? colors.pressedColor
                  : current == ButtonState::Disabled ? colors.disabledColor
                                                     : colors.normalColor;
        float m = colors.colorMultiplier;
        // The multiplier scales alpha too: a disabled alpha of 0.5 with a multiplier of 2 gives 1.
        graphic->SetTint(Color{c.r * m, c.g * m, c.b * m, c.a * m});
    } else {
        // White undoes a tint left from an earlier ColorTint pass.
        graphic->SetTint({1, 1, 1, 1});
    }
    // Image is final: its exact type says what a cast would.
    if (&graphic->Type() == &TypeOf<Image>()) {
        auto* image = static_cast<Image*>(graphic);
        // Stays null in Normal and in the other modes, so the call below also drops the sprite of
        // an earlier state.
        std::shared_ptr<Sprite> picture;
        if (transition == ButtonTransition::SpriteSwap) {
            if (current == ButtonState::Pressed) picture = spriteState.pressedSprite;
            if (current == ButtonState::Disabled) picture = spriteState.disabledSprite;
        }
        image->SetOverrideSprite(std::move(picture));
    }
}

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

VEXA_REGISTER_ENUM(ButtonTransition, None, ColorTint, SpriteSwap);
VEXA_REGISTER_STRUCT(ColorBlock, VEXA_FIELD(normalColor), VEXA_FIELD(highlightedColor), VEXA_FIELD(pressedColor),
                     VEXA_FIELD(selectedColor), VEXA_FIELD(disabledColor), VEXA_FIELD(colorMultiplier));
VEXA_REGISTER_STRUCT(SpriteState, VEXA_FIELD(highlightedSprite), VEXA_FIELD(pressedSprite), VEXA_FIELD(selectedSprite),
                     VEXA_FIELD(disabledSprite));
using PersistentCall = UIEvent::PersistentCall;
VEXA_REGISTER_STRUCT(PersistentCall, VEXA_FIELD(target), VEXA_FIELD(handler), VEXA_FIELD(argument), VEXA_FIELD(object));
VEXA_REGISTER_STRUCT(UIEvent, VEXA_FIELD(persistentCalls));
VEXA_REGISTER_COMPONENT(Button, VEXA_FIELD(interactable), VEXA_FIELD(transition), VEXA_FIELD(targetGraphic),
                        VEXA_FIELD(colors), VEXA_FIELD(spriteState), VEXA_FIELD(onClick));

} // namespace vexa
