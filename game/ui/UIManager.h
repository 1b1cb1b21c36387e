#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

// How the panels are set up when the main scene starts.
enum class StartCondition : std::int32_t {
    Level = 0,       // straight into the level: start panel hidden, in-game panel shown
    MainMenu = 1,    // the start panel, as the scene has it
    Replay = 2,      // a hint replay: the level controller is switched off
    ChooseLevel = 3, // a level was chosen or a replay closed: like Level
    SelectSkin = 4,  // the skins panel opens at start
};

// The reward a completed rewarded video grants.
enum class RewardType : std::int32_t { SkipLevel = 0, ExtraStar = 1, Coins = 2, Wheel = 3, Hints = 4 };

// The user-interface controller of the main scene: panel flow and rewards. Its class-wide values
// outlive scene reloads.
class UIManager : public Behaviour {
public:
    static inline RewardType reward = RewardType::SkipLevel;
    // The progress store sets MainMenu when it creates itself at application start.
    static inline StartCondition startCondition = StartCondition::Level;
    static inline float lastAdTime = 0; // game-clock seconds when an interstitial was last due

    Ref<SceneObject> startPanel;
    Ref<SceneObject> inGamePanel;
    Ref<SceneObject> winPanel;

    // The first press of the level: the start panel gives way to the in-game panel.
    void OnPlay();
    // The level is won and its stars are saved: the result panel comes up.
    void ShowWinPanel();
    // The level is lost: the failure is counted and the scene reloads on the same level.
    void Lose();
    // Fades every text and image under `go` to `alpha` over `duration` seconds.
    static void FadeGO(SceneObject* go, float alpha, float duration);
    // Names of the panel fields whose objects are active (for the run summary).
    std::vector<std::string> ActivePanels() const;
};

} // namespace vexa
