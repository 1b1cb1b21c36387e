/*
 * Draws the skin grid, sells a random locked skin and runs the roulette that picks it. Start marks
 * the saved selection and colours the grid, then a routine recomputes balance, price and the buy
 * button at a fixed interval. A purchase goes from OnUnlockRandom through Roulette to UnlockSkin,
 * which selects the winner, recolours its button and saves the ownership. The saved preferences
 * are the shared state: ownership, selection and coins are read from them afresh, while the object
 * itself keeps just the framed button and the last computed price.
 */
#include "game/ui/UISkinsPanel.h"

#include "game/play/CharacterSkin.h"
#include "game/play/GlobalManager.h"
#include "game/play/SfxModule.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIHandlers.h"

#include <vector>

namespace vexa {

namespace {

void PlaySound(const char* name) {
    if (SfxModule* sfx = GlobalManager::sfx()) sfx->PlaySound(name);
}

// Looks at direct children only and returns the first live match; a null parent gives null, so
// lookups can be chained without a check.
SceneObject* ChildNamed(SceneObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (Transform* child : parent->GetTransform().Children()) {
        if (!child->Object().IsDestroyed() && child->Object().Name() == name) return &child->Object();
    }
    return nullptr;
}

void SetInteractable(const Ref<Button>& button, bool on) {
    if (Button* b = button.Get()) b->SetInteractable(on);
}

} // namespace

std::string UISkinsPanel::SkinsString() {
    std::string skins = Prefs::GetString("skins");
    return skins.size() < 2 ? std::string(kDefaultSkins) : skins;
}

// A digit from 1 to 9 counts as owned. An index outside the string, negative or too large, counts
// as locked.
bool UISkinsPanel::IsSkinAvailable(int index) {
    const std::string skins = SkinsString();
    if (index < 0 || static_cast<std::size_t>(index) >= skins.size()) return false;
    const char c = skins[static_cast<std::size_t>(index)];
    return c > '0' && c <= '9';
}

// Writes the whole string back with one character changed. On a fresh save, index 3 turns the
// default into "1001" followed by zeros, so skin 0 stays owned.
void UISkinsPanel::MakeSkinAvailable(int index) {
    std::string skins = SkinsString();
    if (index < 0 || static_cast<std::size_t>(index) >= skins.size()) {
        Log::Warn("skins: no place for skin " + std::to_string(index) + " in the saved \"skins\"; nothing saved");
        return;
    }
    skins[static_cast<std::size_t>(index)] = '1';
    Prefs::SetString("skins", skins);
}

SceneObject* UISkinsPanel::SkinButton(int index) const {
    if (!grid || index < 0) return nullptr;
    Transform* child = grid->GetTransform().GetChild(static_cast<std::size_t>(index));
    return child ? &child->Object() : nullptr;
}

void UISkinsPanel::Start() {
    // Must come before ButtonSelect, which acts on whatever selectedButton holds.
    selectedButton = SkinButton(Prefs::GetInt("skin"));
    ButtonSelect(true);
    if (grid) {
        const auto& children = grid->GetTransform().Children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            ButtonAvailable(&children[i]->Object(), IsSkinAvailable(static_cast<int>(i)));
        }
    }
    StartRoutine("Refresh", Refresh());
}

Routine UISkinsPanel::Refresh() {
    for (;;) {
        UpdateUI();
        co_await WaitSeconds(kRefreshSeconds);
    }
}

void UISkinsPanel::UpdateUI() {
    int owned = 0;
    for (int i = 0; i < totalSkins; ++i) owned += IsSkinAvailable(i) ? 1 : 0;
    const int coins = Prefs::GetInt("coins");
    if (Text* text = coinsText.Get()) text->SetText(std::to_string(coins));
    // The price rises by 20 with each owned skin: one owned gives 40, two give 60. OnUnlockRandom
    // charges this stored value, so the amount taken is the one last shown.
    skinPrice = 20 * owned + 20;
    Button* random = buttonRandom.Get();
    if (!random) return;
    if (Text* caption = random->Object().GetComponentInChildren<Text>(true))
        caption->SetText(std::to_string(skinPrice));
    // With all skins owned there is nothing left to sell, so the button disappears instead of
    // being greyed out.
    random->Object().SetActive(owned < totalSkins);
    random->SetInteractable(coins >= skinPrice);
}

void UISkinsPanel::OnSelect(int index) {
    // The old frame has to be hidden while selectedButton still points at it; after the
    // reassignment it could no longer be reached.
    ButtonSelect(false);
    selectedButton = SkinButton(index);
    Prefs::SetInt("skin", index);
    ButtonSelect(true);
    // The character behind the panel changes clothes with the choice.
    CharacterSkin::WearSelected(Object().GetScene());
}

// Does nothing when no button is selected or the button has no "frame" child.
void UISkinsPanel::ButtonSelect(bool select) {
    if (SceneObject* frame = ChildNamed(selectedButton.Get(), "frame")) frame->SetActive(select);
}

// An owned skin gets a blue background and its picture in full colour; a locked one gets a white
// background, a darkened picture and a button that cannot be pressed.
void UISkinsPanel::ButtonAvailable(SceneObject* button, bool avail) {
    if (!button) return;
    if (auto* image = button->GetComponent<Image>()) image->SetColor(avail ? Color{0, 0, 1, 1} : Color{1, 1, 1, 1});
    if (SceneObject* picture = ChildNamed(button, "image")) {
        if (auto* image = picture->GetComponent<Image>()) {
            image->SetColor(avail ? Color{1, 1, 1, 1} : Color{0.2f, 0.2f, 0.2f, 1});
        }
    }
    if (auto* b = button->GetComponent<Button>()) b->SetInteractable(avail);
}

void UISkinsPanel::OnUnlockRandom() {
    // Charged before UpdateUI so the new balance shows at once. With 100 coins and one skin owned,
    // 40 are taken and 60 remain; the price stays 40 until the roulette has unlocked the skin.
    Prefs::SetInt("coins", AddSaturated(Prefs::GetInt("coins"), -skinPrice));
    UpdateUI();
    StartRoutine("Roulette", Roulette());
}

Routine UISkinsPanel::Roulette() {
    SetInteractable(buttonCoins, false);
    SetInteractable(buttonRandom, false);
    SetInteractable(buttonBack, false);
    std::vector<int> locked;
    for (int i = 0; i < totalSkins; ++i) {
        if (!IsSkinAvailable(i)) locked.push_back(i);
    }
    int winner = -1;
    // At least two candidates are required, because the loop below redraws until the pick differs
    // from the previous one and would never end with a single entry.
    if (locked.size() >= 2) {
        Random& random = GetEngine().Rng();
        int previous = -1;
        for (int step = 0; step < kRouletteSteps; ++step) {
            int pick = locked[static_cast<std::size_t>(random.Range(0, static_cast<int>(locked.size())))];
            while (pick == previous)
                pick = locked[static_cast<std::size_t>(random.Range(0, static_cast<int>(locked.size())))];
            previous = pick;
            OnSelect(pick);
            PlaySound("click");
            // The pauses grow from 0 to 0.29 seconds and add up to about 4.35 seconds over the 30
            // steps.
            co_await WaitSeconds(static_cast<double>(step) * kRouletteStepSeconds);
        }
        // The last skin shown is the winner, so the frame already rests on it.
        winner = previous;
    } else if (locked.size() == 1) {
        PlaySound("click");
        winner = locked.front();
    } else {
        // Every skin is owned already (a gift from the prize wheel): there is nothing to win.
        Log::Info("Roulette: every skin is owned, nothing to unlock");
    }
    if (winner >= 0) UnlockSkin(winner);
    SetInteractable(buttonBack, true);
    // Ownership has changed, so the price and the buy button are worked out again without waiting
    // for the next periodic refresh.
    UpdateUI();
}

void UISkinsPanel::UnlockSkin(int i) {
    OnSelect(i);
    // UpdateUI does not touch the grid, so the button has to be recoloured here.
    ButtonAvailable(SkinButton(i), true);
    MakeSkinAvailable(i);
}

namespace {
[[maybe_unused]] const bool handlers = [] {
    UIHandlers::Register<UISkinsPanel>("OnSelect", &UISkinsPanel::OnSelect);
    UIHandlers::Register<UISkinsPanel>("OnUnlockRandom", &UISkinsPanel::OnUnlockRandom);
    UIHandlers::Register<UISkinsPanel>("UpdateUI", &UISkinsPanel::UpdateUI);
    return true;
}();
} // namespace

VEXA_REGISTER_COMPONENT(UISkinsPanel, VEXA_FIELD(coinsText), VEXA_FIELD(buttonBack), VEXA_FIELD(buttonRandom),
                        VEXA_FIELD(buttonCoins), VEXA_FIELD(grid), VEXA_FIELD(returnToWinScreen));

} // namespace vexa
