#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class Camera;
class LevelManager;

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

// The user-interface controller of the main scene: shows and hides the panels, blurs the camera
// behind them and moves the game on by reloading the scene. Its class-wide values outlive reloads;
// everything else is rebuilt by each one.
class UIManager : public Behaviour {
public:
    static inline RewardType reward = RewardType::SkipLevel;
    // The progress store sets MainMenu when it creates itself at application start.
    static inline StartCondition startCondition = StartCondition::Level;
    // Game-clock seconds when an interstitial was last due; kept as precisely as the clock itself,
    // so that the gap measured against it is the time that really passed.
    static inline double lastAdTime = 0;

    static constexpr float kBlurSeconds = 0.5f;
    static constexpr float kRestartLockSeconds = 0.3f;
    static constexpr float kReloadFadeSeconds = 0.1f;
    static constexpr float kLoseReloadDelay = 0.5f;
    static constexpr float kVolumeSeconds = 1.0f;
    static constexpr float kInterstitialGraceSeconds = 120.0f;

    Ref<SceneObject> hand;
    Ref<SceneObject> winPanel;
    Ref<SceneObject> skinsPanel;
    Ref<SceneObject> inGamePanel;
    Ref<SceneObject> levelsPanel;
    Ref<SceneObject> startPanel;
    Ref<SceneObject> settingsPanel;
    Ref<SceneObject> shopPanel;
    // Shown instead of the start panel during a hint replay ("show again", "got it").
    Ref<SceneObject> hintPanel;
    Ref<SceneObject> buttonExtraStar;
    Ref<SceneObject> buttonSkipLevel;
    Ref<SceneObject> buttonSound;
    Ref<SceneObject> buttonVibro;
    Ref<SceneObject> buttonRestart;
    Ref<SceneObject> buttonTip;

    void Start() override;

    // Called by the level controller.
    void OnPlay();
    void ShowWinPanel();
    void Lose();
    // Fades every active text, then every active image, under `go` (itself included) to `alpha`
    // over `duration` seconds (0: at once); the tweens are tied to `go`.
    static void FadeGO(SceneObject* go, float alpha, float duration);

    // Blur in behind a panel (the game clock stops at the end when `pause`); empty cam = main.
    void FadeIn(bool pause, Camera* cam);
    // Blur out; the game clock runs again at once.
    void FadeOut(Camera* cam);
    void Reload();
    void ShowInGamePanel();

    // Level changes.
    void OnNextLevel();
    void OnChooseLevel(int level);
    void OnRestartLevel();
    void OnMainMenu();
    void OnResetProgress();

    // Hints.
    void OnTip();
    void OnShowHintAgain();
    void OnGotIt();

    // Settings and shop.
    void OnSettings();
    void OnSound();
    void OnVibro();
    void OnShop();
    void OnBack();

    // Skins.
    void OnSkins();
    void OnSkinsFromGame();
    void OnCloseSkins();

    void ShowLevelsPanel();
    void OnFirstTouch();
    void OnButtonTest();
    void OnControls() {}
    void OnGDPRPrefs() {}

    // Rewards: a reward button picks what the next completed rewarded video grants.
    static constexpr int kCoinsReward = 20;
    static constexpr int kHintsReward = 1;
    void OnSkipLevel();
    void OnShowRVForCoins(int amount); // the amount is the button's; the grant is kCoinsReward
    void OnExtraStar();
    void OnShowRVForHints();
    // Asks the advertising service for a rewarded video (reward buttons call it after choosing).
    void ShowRewardedVideo();
    // The advertising service's entry points.
    void OnRWCompleted(std::string_view adUnitId, std::string_view hz, float hz2);
    void OnRWLoaded(std::string_view adUnitId);
    void OnRWClosed(std::string_view adUnitId);
    void OnFSClosed(std::string_view adUnitId);
    void OnRewardedVideoClosedEvent(std::string_view) {}
    void OnAdsInitialized() {}

    // True while this scene shows a hint replay (the controller is off).
    bool IsReplay() const { return replay; }
    // Names of the panel fields whose objects are active (for the run summary).
    std::vector<std::string> ActivePanels() const;

private:
    // The interstitial timing rule: marks an interstitial as due by moving lastAdTime.
    bool CheckInterstitial();
    void ProvideExtraStar();
    void ProvideCoins(int amount);
    void ProvideHints(int hints);
    void ConnectAdvertising();
    // Shows a toggle on or off through the switcher in its subtree.
    static void SetToggle(SceneObject* button, bool on);
    static void SetActive(const Ref<SceneObject>& object, bool active);
    void LoadSceneAtOnce();

    Ref<LevelManager> levelManager;
    bool replay = false;
};

} // namespace vexa
