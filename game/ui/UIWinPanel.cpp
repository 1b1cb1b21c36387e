/*
 * Plays the result screen: it shows the coin balance, flies in the earned stars one after another
 * and finishes a third star with a wobble of the whole row. Start launches EndAnimation as a
 * routine, which sets up position, scale and sound tweens per star and paces them with a fixed
 * interval. The third star's delayed call leads to ShowGoldStars, whose wobble is a chain of
 * tweens, each starting the next on completion. Callbacks hold weak references and look their
 * object up again, since a star or the panel may be gone when they run.
 */
#include "game/ui/UIWinPanel.h"

#include "game/play/GlobalManager.h"
#include "game/play/SfxModule.h"
#include "game/ui/UIManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIHandlers.h"

#include <array>
#include <cstddef>

namespace vexa {

namespace {

void PlaySound(const char* name) {
    if (SfxModule* sfx = GlobalManager::sfx()) sfx->PlaySound(name);
}

// One stage of the wobble: the z angle from `from` to `targets[stage]` degrees. Each stage starts
// where the one before was sent, not from the angle read back (which comes in 0..360: a star resting
// at 0 would read -10 as 350 and whirl round the long way).
void WobbleStage(Ref<SceneObject> star, std::array<float, 4> targets, std::array<float, 4> seconds, float from,
                 std::size_t stage) {
    SceneObject* object = star.Get();
    // Ends the chain after the last target, or early when the star no longer exists.
    if (!object || stage >= targets.size()) return;
    Engine::Get()
        .GetTweens()
        .Value(from, targets[stage], seconds[stage],
               [star](float z) {
                   if (SceneObject* o = star.Get()) {
                       // The current angles are read so that x and y are kept and only z is
                       // replaced.
                       Vector3 e = o->GetTransform().LocalEulerAngles();
                       e.z = z;
                       o->GetTransform().SetLocalEulerAngles(e);
                   }
               })
        .SetEase(Ease::InOutQuad)
        .BindTo(object->Id())
        .OnComplete(
            [star, targets, seconds, stage] { WobbleStage(star, targets, seconds, targets[stage], stage + 1); });
}

} // namespace

// Runs on each enable, so a balance changed while the panel was hidden is picked up.
void UIWinPanel::OnEnable() {
    if (Text* coins = textCoins.Get()) coins->SetText(std::to_string(Prefs::GetInt("coins")));
}

void UIWinPanel::Start() {
    StartRoutine("EndAnimation", EndAnimation());
    // The caption is replaced only for a score other than 3; otherwise the text already there
    // stays.
    if (Prefs::GetInt("currentScore") != 3) {
        if (Text* caption = textLevel.Get()) caption->SetText("NICE TRY");
    }
    UIManager::FadeGO(&Object(), 0, 0);
    UIManager::FadeGO(&Object(), 1, 0.1f);
}

Routine UIWinPanel::EndAnimation() {
    // Bounded by both the score and the list, so a score above the number of stars cannot index
    // past the end.
    for (int i = 0; i < Prefs::GetInt("currentScore") && static_cast<std::size_t>(i) < stars.size(); ++i) {
        SceneObject* star = stars[static_cast<std::size_t>(i)].Get();
        // An empty entry still uses up its interval, which keeps the rhythm of the stars after it.
        if (!star) {
            co_await WaitSeconds(kStarInterval);
            continue;
        }
        Transform& t = star->GetTransform();
        // The resting place has to be read before the star is moved away, as it is the target of
        // the flight back.
        const Vector3 p = t.Position();
        star->SetActive(true);
        Random& random = GetEngine().Rng();
        // The star starts up to 200 units to either side and at least 50 above its place.
        const int dx = random.Range(-200, 200);
        const int dy = random.Range(50, 150);
        t.SetPosition(p + Vector3{static_cast<float>(dx), static_cast<float>(dy), 0});

        Ref<SceneObject> target = star;
        Tweens& tweens = GetEngine().GetTweens();
        tweens
            .Value(t.LocalScale(), Vector3{1, 1, 1}, kStarSeconds,
                   [target](Vector3 s) {
                       if (SceneObject* o = target.Get()) o->GetTransform().SetLocalScale(s);
                   })
            .BindTo(star->Id());
        tweens
            .Value(t.Position(), p, kStarSeconds,
                   [target](Vector3 at) {
                       if (SceneObject* o = target.Get()) o->GetTransform().SetPosition(at);
                   })
            .SetEase(Ease::OutBounce)
            .BindTo(star->Id());
        Ref<UIWinPanel> self = this;
        // The delay is half the flight time, so the sound comes midway through the 0.3 second
        // flight, just as the next star sets off. For the third star this also starts the wobble.
        tweens
            .DelayedCall(kStarInterval,
                         [self, index = i] {
                             PlaySound("starArrived");
                             if (index == 2) {
                                 if (UIWinPanel* panel = self.Get()) panel->ShowGoldStars();
                             }
                         })
            .BindTo(star->Id());
        co_await WaitSeconds(kStarInterval);
    }
}

void UIWinPanel::ShowGoldStars() {
    PlaySound("goldStar");
    for (const Ref<SceneObject>& entry : stars) {
        SceneObject* star = entry.Get();
        if (!star) continue;
        star->SetActive(false);
        star->SetActive(true);
        // The resting angle is both the start and the final target, so the star ends where it
        // began. From 0 it swings to 15, -10, 5 and back to 0 in 0.19 seconds altogether.
        const float r = star->GetTransform().LocalEulerAngles().z;
        WobbleStage(entry, {r + 15, r - 10, r + 5, r}, {0.01f, 0.08f, 0.06f, 0.04f}, r, 0);
    }
}

// Also called by WheelOfFortune when the coins of a second spin have landed, so it has to work
// without a button press.
void UIWinPanel::OnWheelNoThanks() {
    if (wheelOfFortune) wheelOfFortune->SetActive(false);
    if (buttonNext) buttonNext->SetActive(true);
    if (buttonRetry) buttonRetry->SetActive(true);
}

namespace {
[[maybe_unused]] const bool handlers = [] {
    UIHandlers::Register<UIWinPanel>("OnWheelNoThanks", &UIWinPanel::OnWheelNoThanks);
    return true;
}();
} // namespace

VEXA_REGISTER_COMPONENT(UIWinPanel, VEXA_FIELD(buttonRetry), VEXA_FIELD(buttonNext), VEXA_FIELD(wheelOfFortune),
                        VEXA_FIELD(textLevel), VEXA_FIELD(textCoins), VEXA_FIELD(stars));

} // namespace vexa
