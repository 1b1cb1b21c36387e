#pragma once

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace vexa {

class Text;

// The result panel after a won level: the coin balance, one star flying in per star earned, the
// gold-star flourish on the third, "NICE TRY" below three stars, and the prize wheel's place until
// the wheel closes and the next and retry buttons appear.
class UIWinPanel : public Behaviour {
public:
    static constexpr float kStarSeconds = 0.3f;
    static constexpr float kStarInterval = 0.15f;

    Ref<SceneObject> buttonRetry;
    Ref<SceneObject> buttonNext;
    Ref<SceneObject> wheelOfFortune;
    Ref<Text> textLevel;
    Ref<Text> textCoins;
    std::vector<Ref<SceneObject>> stars; // entry 0 first, at least three

    void OnEnable() override;
    void Start() override;

    Routine EndAnimation();
    // Restarts every star's activation and wobbles them all together, with the gold-star sound.
    void ShowGoldStars();
    void OnWheelNoThanks();
};

} // namespace vexa
