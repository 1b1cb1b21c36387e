#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>

namespace vexa {

class Text;

// What the player sees while a stand-in advertisement plays in the window build: a screen over
// everything with the seconds left and a close button (closing a rewarded video early grants
// nothing, as a real one would). Advertisements that take no time (headless runs) show nothing.
class UIAdPanel : public Behaviour {
public:
    Ref<SceneObject> screen; // shown while an advertisement plays
    Ref<Text> title;
    Ref<Text> secondsLeft;
    std::string rewardedTitle = "VIDEO";
    std::string interstitialTitle = "ADVERTISEMENT";

    void Update() override;
    // The screen's close button.
    void OnCloseAd();

private:
    int shownSeconds = -1; // the count-down figure on screen, so the text is set once a second
};

} // namespace vexa
