/*
 * Polls the advertising service every frame and mirrors its state on the screen object, rewriting
 * the texts only when the whole-second figure changes. The close button goes the other way, from
 * the handler registered by name to the service; the screen then disappears through the next poll.
 */
#include "game/ui/UIAdPanel.h"

#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIHandlers.h"

#include <cmath>

namespace vexa {

namespace {
Advertising* Ads(const Engine& engine) {
    Services* services = Services::Find(engine);
    return services ? &services->GetAdvertising() : nullptr;
}

std::string CountDownCaption(AdKind kind, int seconds) {
    const std::string figure = std::to_string(seconds);
    return kind == AdKind::Rewarded ? "Reward in " + figure : "Closes in " + figure;
}
} // namespace

void UIAdPanel::Update() {
    const Advertising* ads = Ads(GetEngine());
    const AdPanelState state = ads ? ads->Panel() : AdPanelState{};
    const bool visible = state.visible && state.duration > 0;
    if (SceneObject* s = screen.Get(); s && s->IsActiveSelf() != visible) s->SetActive(visible);
    if (!visible) {
        // No real count is -1, so the next advertisement sets its title and figure even if it
        // opens on the number last shown.
        shownSeconds = -1;
        return;
    }
    // Rounded up: 4.2 seconds left reads 5, and 1 stays until the time is out.
    const int seconds = static_cast<int>(std::ceil(state.secondsLeft));
    if (seconds == shownSeconds) return;
    shownSeconds = seconds;
    if (Text* t = title.Get()) t->SetText(state.kind == AdKind::Rewarded ? rewardedTitle : interstitialTitle);
    if (Text* t = secondsLeft.Get()) t->SetText(CountDownCaption(state.kind, seconds));
}

void UIAdPanel::OnCloseAd() {
    if (Advertising* ads = Ads(GetEngine()); ads && ads->IsShowing()) ads->Close();
}

namespace {
// The initializer exists for its side effect, registering the handler during static
// initialization.
[[maybe_unused]] const bool handlers = [] {
    UIHandlers::Register<UIAdPanel>("OnCloseAd", &UIAdPanel::OnCloseAd);
    return true;
}();
} // namespace

VEXA_REGISTER_COMPONENT(UIAdPanel, VEXA_FIELD(screen), VEXA_FIELD(title), VEXA_FIELD(secondsLeft),
                        VEXA_FIELD(rewardedTitle), VEXA_FIELD(interstitialTitle));

} // namespace vexa
