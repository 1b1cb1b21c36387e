#pragma once

#include "platform/scene/Component.h"

#include <cstdint>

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
};

} // namespace vexa
