#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

class RectTransform;

// The demonstration of a hint: while the scene starts as a replay (the level controller is off),
// it plays the level the way the built-in player would and moves a hand where the finger goes, so
// the player sees where to hold the shield. It lives on the hint panel, which also offers "show
// again" and "got it". The demonstration counts for nothing: no analytics start, no result.
class HintReplay : public Behaviour {
public:
    Ref<RectTransform> hand;
    float startDelay = 0.8f;    // seconds of the level on view before the hand presses
    float fingerHeight = 0.25f; // fraction of the screen height where the finger rests
    float fingerSpeed = 2.5f;   // screen widths per second a finger moves at most

    void Update() override;

    bool IsPlaying() const { return started && !finished; }
    bool IsFinished() const { return finished; }

private:
    double shownFor = 0;
    float fingerX = -1;
    bool started = false;
    bool finished = false;
};

} // namespace vexa
