/*
 * Runs the prize wheel from the spin button to the payout. OnSpin records that the player is
 * waiting for a rewarded video; RotateRandom then turns the disc with a tween while arrowTick
 * clicks along, and on completion the final angle decides the prize. A gift opens the skins panel
 * and starts its roulette, while coins are saved first and then flown to the balance. The waiting
 * flag separates a granted spin from a video closed without one, and the spin counter decides when
 * the wheel gives way to the win panel's buttons.
 */
#include "game/ui/WheelOfFortune.h"

#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelManager.h"
#include "game/play/SfxModule.h"
#include "game/ui/UIManager.h"
#include "game/ui/UISkinsPanel.h"
#include "game/ui/UIWinPanel.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIHandlers.h"

#include <cmath>
#include <string>

namespace vexa {

namespace {

void PlaySound(const char* name) {
    if (SfxModule* sfx = GlobalManager::sfx()) sfx->PlaySound(name);
}

// Without services no video counts as ready, so the spin button stays disabled.
bool RewardedVideoReady(const Engine& engine) {
    Services* services = Services::Find(engine);
    return services && services->GetAdvertising().IsRewardedReady();
}

void SetSpinInteractable(const Ref<SceneObject>& buttonSpin, bool on) {
    if (Button* b = buttonSpin ? buttonSpin->GetComponent<Button>() : nullptr) b->SetInteractable(on);
}

} // namespace

// Expects an angle in 0..360, as WheelAngle gives. Above 30 and below 90 is the gift, 150 to 210
// gives 20 and 270 to 330 gives 10, edges excluded; everything else, the edges included, gives 5.
// For example, 90.0004 rounds to 90, becomes 60 after the shift and pays 5.
int WheelOfFortune::PrizeOf(float z) {
    // Rounded to a thousandth of a degree, so a stop on a boundary reads as on it after the
    // angle's trip through the transform's rotation.
    const double a = std::round(static_cast<double>(z) * 1000.0) / 1000.0 - 30.0;
    if (a > 0 && a < 60) return kGift;
    if (a > 120 && a < 180) return 20;
    if (a > 240 && a < 300) return 10;
    return 5;
}

// Divides the turn into 60-degree steps that change at 30, 90 and so on up to 330, the angles
// where the prize ranges meet. An angle of 29 gives 0, 30 gives 1 and 90 gives 2.
int WheelOfFortune::TickIndex(float z) { return static_cast<int>(std::floor((z + 30.0f) / 6.0f / 10.0f)); }

float WheelOfFortune::WheelAngle() const {
    if (!wheel) return 0;
    float z = std::fmod(wheel->GetTransform().LocalEulerAngles().z, 360.0f);
    // The remainder keeps the sign of the angle, so -10 becomes 350.
    if (z < 0) z += 360.0f;
    // Adding 360 to a tiny negative angle can round to exactly 360 in a float; that is the same
    // position as 0.
    return z >= 360.0f ? 0.0f : z;
}

void WheelOfFortune::Start() {
    if (Text* text = coinsText.Get()) text->SetText(std::to_string(Prefs::GetInt("coins")));
}

void WheelOfFortune::OnEnable() {
    if (buttonNoThanks) buttonNoThanks->SetActive(true);
    StartRoutine("UpdateSpinButton", UpdateSpinButton());
}

// Keeps the button off for at least a second, then until a video is ready. It enables the button
// once and ends, so it has to be started again after each spin.
Routine WheelOfFortune::UpdateSpinButton() {
    SetSpinInteractable(buttonSpin, false);
    co_await WaitSeconds(1.0);
    co_await WaitUntil([this] { return RewardedVideoReady(GetEngine()); });
    SetSpinInteractable(buttonSpin, true);
}

void WheelOfFortune::OnSpin() {
    // Readiness is checked again on the tap, because the video may have gone since the button was
    // enabled.
    if (!RewardedVideoReady(GetEngine())) {
        Log::Info("wheel: no video ready to grant a spin");
        SetSpinInteractable(buttonSpin, false);
        if (IsActiveAndEnabled()) StartRoutine("UpdateSpinButton", UpdateSpinButton());
        return;
    }
    if (buttonNoThanks) buttonNoThanks->SetActive(false);
    SetSpinInteractable(buttonSpin, false);
    // Marks what the video is to be rewarded with; the turning itself is left to RotateRandom.
    UIManager::reward = RewardType::Wheel;
    waitingForVideo = true;
}

void WheelOfFortune::OnVideoClosed() {
    // RotateRandom clears the flag, so closing the video after a granted spin does not bring the
    // buttons back while the disc turns.
    if (!waitingForVideo) return;
    waitingForVideo = false;
    if (buttonNoThanks) buttonNoThanks->SetActive(true);
    // An inactive wheel is skipped here; OnEnable starts the routine when it comes back.
    if (IsActiveAndEnabled()) StartRoutine("UpdateSpinButton", UpdateSpinButton());
}

void WheelOfFortune::RotateRandom() {
    Log::Info("ROTATE RANDOM");
    waitingForVideo = false;
    SceneObject* disc = wheel.Get();
    if (!disc) return;
    Transform& t = disc->GetTransform();
    Vector3 p = t.LocalPosition();
    p.x = 0;
    t.SetLocalPosition(p);
    const int add = GetEngine().Rng().Range(kMinAdd, kMaxAdd);
    const Vector3 startEuler = t.LocalEulerAngles();
    Ref<SceneObject> target = disc;
    Ref<WheelOfFortune> self = this;
    // The duration grows with the angle, so a longer spin has the same average speed as a short
    // one. The tween runs over the degrees turned, not the angle itself, which lets it cover
    // several full turns.
    GetEngine()
        .GetTweens()
        .Value(0.0f, static_cast<float>(add), static_cast<float>(add) * kSecondsPerDegree,
               [target, startEuler](float turned) {
                   if (SceneObject* o = target.Get()) {
                       Vector3 e = startEuler;
                       // Counted from the angle saved at the start, not the one read back, which
                       // wraps. A start of 350 with 410 degrees turned gives 760, which becomes 40
                       // and pays the gift.
                       e.z = std::fmod(startEuler.z + turned, 360.0f);
                       o->GetTransform().SetLocalEulerAngles(e);
                   }
               })
        .SetEase(Ease::OutQuad)
        .BindTo(disc->Id())
        .OnComplete([self] {
            if (WheelOfFortune* w = self.Get()) {
                w->ProvidePrize();
                // The ticking loop has no exit of its own, so it must be stopped when the disc
                // rests.
                w->StopRoutine("arrowTick");
            }
        });
    StartRoutine("arrowTick", arrowTick());
    // Counted at the start of the spin, so the payout of the second spin already sees 2.
    ++numberOfSpins;
}

Routine WheelOfFortune::arrowTick() {
    int last = TickIndex(WheelAngle());
    for (;;) {
        // Sampling once per frame means at most one click a frame, even if the disc passes several
        // steps in between.
        co_await EndOfFrame();
        const int index = TickIndex(WheelAngle());
        if (index == last) continue;
        PlaySound("click");
        if (Animator* animator = arrow ? arrow->GetComponent<Animator>() : nullptr) animator->SetTrigger("tick");
        last = index;
    }
}

void WheelOfFortune::ProvidePrize() {
    const int prize = PrizeOf(WheelAngle());
    if (prize == kGift) {
        ProvideGift();
    } else {
        ProvideCoins(prize);
    }
}

void WheelOfFortune::ProvideGift() {
    Log::Info("PRIZE: gift!");
    // Bound to this object, so the pending gift can be cancelled along with the wheel's other
    // delayed calls. The managers are looked up when the delay is over, not when the prize is won.
    GetEngine()
        .GetTweens()
        .DelayedCall(kGiftDelay,
                     [] {
                         LevelManager* controller = GlobalManager::levelManager.Get();
                         UIManager* ui = controller ? controller->GetComponent<UIManager>() : nullptr;
                         if (!ui) return;
                         ui->OnSkinsFromGame();
                         if (auto* skins = ui->skinsPanel ? ui->skinsPanel->GetComponent<UISkinsPanel>() : nullptr) {
                             // Started as a routine of the skins panel, so stopping the wheel's
                             // routines does not end it. No coins are charged, since the charge is
                             // made in OnUnlockRandom.
                             skins->StartRoutine("Roulette", skins->Roulette());
                         }
                     })
        .BindTo(Object().Id());
}

void WheelOfFortune::ProvideCoins(int amount) {
    Log::Info("PRIZE: " + std::to_string(amount) + " coins");
    Tweens& tweens = GetEngine().GetTweens();
    Ref<WheelOfFortune> self = this;
    // Offers the next spin after a pause. On the second spin this call may still be pending when
    // the coins land, which is why the landing cancels it.
    tweens
        .DelayedCall(kNoThanksDelay,
                     [self] {
                         WheelOfFortune* w = self.Get();
                         if (!w) return;
                         if (w->buttonNoThanks) w->buttonNoThanks->SetActive(true);
                         if (w->IsActiveAndEnabled()) w->StartRoutine("UpdateSpinButton", w->UpdateSpinButton());
                     })
        .BindTo(Object().Id());
    // Saved before the flight, so the prize does not depend on the animation finishing. The
    // displayed balance changes only when the coins arrive, or at once if there is nothing to fly.
    Prefs::SetInt("coins", AddSaturated(Prefs::GetInt("coins"), amount));

    SceneObject* coinsTemplate = Resources::LoadTemplate("coins");
    SceneObject* coins = coinsTemplate ? Instantiate(*coinsTemplate, &Object()) : nullptr;
    if (!coins) {
        Log::Error("prize wheel: no template \"coins\" for the coin flight");
        if (Text* text = coinsText.Get()) text->SetText(std::to_string(Prefs::GetInt("coins")));
        return;
    }
    const Vector3 from = (arrow ? arrow->GetTransform().Position() : GetTransform().Position()) + Vector3{0, -0.2f, 0};
    coins->GetTransform().SetPosition(from);
    // The corner of the wheel's own camera when it has one; on an overlay canvas, the balance.
    Vector3 to = from;
    // With neither a camera nor a balance text the target stays equal to the start, and the coins
    // fade out in place.
    if (Camera* cam = Object().GetComponentInChildren<Camera>()) {
        to = cam->ViewportToWorldPoint({0.9f, 0.95f, 15});
    } else if (Text* text = coinsText.Get()) {
        to = text->GetTransform().Position();
    }
    Ref<SceneObject> flight = coins;
    // Each graphic fades on its own tween, but all are bound to the coins object, which is the one
    // destroyed on landing.
    for (Graphic* graphic : coins->GetComponentsInChildren<Graphic>()) {
        Ref<Graphic> g = graphic;
        tweens
            .Value(graphic->GetColor(), Color{1, 1, 1, 0}, kCoinFlightSeconds,
                   [g](Color c) {
                       if (Graphic* p = g.Get()) p->SetColor(c);
                   })
            .BindTo(coins->Id());
    }
    tweens
        .Value(from, to, kCoinFlightSeconds,
               [flight](Vector3 at) {
                   if (SceneObject* o = flight.Get()) o->GetTransform().SetPosition(at);
               })
        .SetEase(Ease::InQuad)
        .BindTo(coins->Id())
        .OnComplete([self, flight] {
            // Removes the flown copy before the wheel is looked up, so it goes away even if the
            // wheel is already gone.
            if (SceneObject* o = flight.Get()) Destroy(o);
            PlaySound("coin");
            WheelOfFortune* w = self.Get();
            if (!w) return;
            if (Text* text = w->coinsText.Get()) text->SetText(std::to_string(Prefs::GetInt("coins")));
            if (w->numberOfSpins >= 2) {
                w->StopAllRoutines();
                // Drops the delayed call that would show the "no thanks" button and restart the
                // spin routine on a wheel that is being closed.
                w->GetEngine().GetTweens().CancelBoundTo(w->Object().Id());
                if (UIWinPanel* panel = w->winPanel.Get()) panel->OnWheelNoThanks();
            }
        });
}

namespace {
[[maybe_unused]] const bool handlers = [] {
    UIHandlers::Register<WheelOfFortune>("OnSpin", &WheelOfFortune::OnSpin);
    UIHandlers::Register<WheelOfFortune>("RotateRandom", &WheelOfFortune::RotateRandom);
    return true;
}();
} // namespace

VEXA_REGISTER_COMPONENT(WheelOfFortune, VEXA_FIELD(wheel), VEXA_FIELD(arrow), VEXA_FIELD(buttonSpin),
                        VEXA_FIELD(buttonNoThanks), VEXA_FIELD(coinsText), VEXA_FIELD(numberOfSpins),
                        VEXA_FIELD(winPanel));

} // namespace vexa
