#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIEvent.h"

#include <memory>

namespace vexa {

class Graphic;
struct Sprite;

// How a button shows its state on its target graphic.
enum class ButtonTransition { None, ColorTint, SpriteSwap };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

// The state pictures of a sprite-swap button (empty: the image's own sprite).
struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

enum class ButtonState { Normal, Pressed, Disabled };

// A tappable element. A tap is the primary pointer going down on the button and coming up on it
// again; going down elsewhere, dragging a page view, or the button not being interactable at
// either end means no tap. The interface system routes the pointer (see UISystem).
class Button final : public Behaviour {
public:
    Button() = default;
    // A copy is not pressed, whatever the original is.
    Button(const Button& other);

    bool interactable = true;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Ref<Graphic> targetGraphic; // empty: the graphic on the same object
    ColorBlock colors;
    SpriteState spriteState;
    UIEvent onClick;

    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    void SetInteractable(bool value) { interactable = value; }
    const SpriteState& GetSpriteState() const { return spriteState; }
    void SetSpriteState(SpriteState pictures) { spriteState = std::move(pictures); }
    Graphic* TargetGraphic() const;

    // The interface system's pointer calls.
    void SetPointerPressed(bool pressed) { pointerPressed = pressed; }
    bool IsPointerPressed() const { return pointerPressed; }
    ButtonState CurrentState() const;
    // Shows the current state on the target graphic (every frame before drawing).
    void ApplyTransition();
    // The tap: calls onClick when interactable.
    void Click();

    void Awake() override;
    void OnDisable() override;

private:
    bool pointerPressed = false;
};

} // namespace vexa
