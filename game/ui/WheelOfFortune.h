#pragma once

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

class Text;
class UIWinPanel;

// The prize wheel of the result panel. A rewarded video grants a spin: the wheel turns by a random
// angle on a slowing curve while the arrow ticks at every segment boundary, and the stopping angle
// pays 5, 10 or 20 coins or a gift (a free skin through the skins roulette). From the second spin
// on, a payout closes the wheel.
//
// The face has six 60° segments bounded at 30°, 90°, ..., 330° of the wheel's z angle.
class WheelOfFortune : public Behaviour {
public:
    static constexpr int kMinAdd = 600;  // whole degrees, inclusive
    static constexpr int kMaxAdd = 3000; // exclusive
    static constexpr float kSecondsPerDegree = 0.003f;
    static constexpr float kGiftDelay = 1.0f;
    static constexpr float kNoThanksDelay = 2.0f;
    static constexpr float kCoinFlightSeconds = 1.0f;
    static constexpr int kGift = 0; // PrizeOf's answer for the gift segment

    Ref<SceneObject> wheel;      // the turning disc
    Ref<SceneObject> arrow;      // the pointer; its animator has the trigger "tick"
    Ref<SceneObject> buttonSpin; // with a button
    Ref<SceneObject> buttonNoThanks;
    Ref<Text> coinsText;
    int numberOfSpins = 0;
    Ref<UIWinPanel> winPanel;

    void Start() override;
    void OnEnable() override;

    // Asks for a spin: only with a rewarded video ready to grant it (the spin button is offered
    // only then); without one the wheel stays as it is and the player can still leave it.
    void OnSpin();
    // The rewarded video closed: if it granted no spin, "No thanks" and the spin offer come back.
    void OnVideoClosed();
    bool IsWaitingForVideo() const { return waitingForVideo; }
    void RotateRandom();
    void ProvidePrize();
    void ProvideGift();
    void ProvideCoins(int amount);
    Routine arrowTick();

    // The coins paid for a stop at wheel angle `z` (degrees, 0 up to 360), or kGift.
    static int PrizeOf(float z);
    // Which of the ticks' segments `z` is in: 0 below 30°, then 1 to 6.
    static int TickIndex(float z);
    // The wheel's present z angle, 0 up to 360.
    float WheelAngle() const;

private:
    // A step that runs when the wheel opens, after a coin prize and after a video that granted no
    // spin: offers the spin again once a rewarded video is ready.
    Routine UpdateSpinButton();

    bool waitingForVideo = false;
};

} // namespace vexa
