#pragma once

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>

namespace vexa {

class Button;
class Text;

// The skins panel: nine character skins, of which the player selects an owned one or buys a random
// locked one with coins. The purchase (and the prize wheel's gift) runs a roulette: the selection
// frame jumps between the locked skins, slowing down, and the skin where it stops is unlocked.
//
// Ownership is the saved "skins" string, one character per skin index ("1" owned); the selected
// skin is the saved "skin".
class UISkinsPanel : public Behaviour {
public:
    static constexpr int totalSkins = 9;
    static constexpr int kRouletteSteps = 30;
    static constexpr float kRouletteStepSeconds = 0.01f; // step i waits i times this
    static constexpr float kRefreshSeconds = 1.0f;
    // Only skin 0 owned; what reading "skins" gives until something is stored.
    static constexpr const char* kDefaultSkins = "10000000000000000000000000000000000";

    Ref<Text> coinsText;
    Ref<Button> buttonBack;
    Ref<Button> buttonRandom; // a text in its subtree shows the price
    Ref<Button> buttonCoins;
    Ref<SceneObject> grid; // child i is the button of skin i, with children "frame" and "image"
    // Opened over the result screen (closing goes back there).
    bool returnToWinScreen = false;

    void Start() override;

    void UpdateUI();
    void OnSelect(int index);
    void ButtonSelect(bool select);
    static void ButtonAvailable(SceneObject* button, bool avail);
    void OnUnlockRandom();
    Routine Roulette();
    void UnlockSkin(int i);

    static bool IsSkinAvailable(int index);
    static void MakeSkinAvailable(int index);
    // The stored "skins", or the default when fewer than 2 characters are stored.
    static std::string SkinsString();

    int SkinPrice() const { return skinPrice; }
    SceneObject* SkinButton(int index) const;

private:
    Routine Refresh();

    Ref<SceneObject> selectedButton;
    int skinPrice = 40;
};

} // namespace vexa
