/*
 * Runs the main scene's panels and the moves between levels. Handlers that stay in the scene
 * switch panels in place and blur the camera behind them; those that leave it store what must
 * survive in Prefs or in the static members and load the same scene again, where Start reads
 * startCondition to choose the panels. Blur tweens are bound to this object, so a new blur can
 * cancel the one before. A rewarded video takes two steps: a button's handler notes the reward,
 * and the completion callback grants it.
 */
#include "game/ui/UIManager.h"

#include "game/combat/Enemy.h"
#include "game/play/CameraManager.h"
#include "game/play/Character.h"
#include "game/play/GlobalManager.h"
#include "game/play/Level.h"
#include "game/play/LevelManager.h"
#include "game/play/SfxModule.h"
#include "game/ui/ButtonAvailSwitcher.h"
#include "game/ui/UISkinsPanel.h"
#include "game/ui/UIWinPanel.h"
#include "game/ui/WheelOfFortune.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/ClockTolerance.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlur.h"
#include "platform/render/Light.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIHandlers.h"

namespace vexa {

namespace {

// Each move between levels or back to the menu loads this one scene; the saved prefs and the
// static members make the difference.
const char* const kSceneName = "GamePlay";

// An empty camera means the main one. A null result tells both fades that there is nothing to
// blur.
CameraBlur* BlurOf(Camera* cam) {
    if (!cam) cam = Camera::Main();
    return cam ? cam->GetComponent<CameraBlur>() : nullptr;
}

Button* ButtonOf(const Ref<SceneObject>& object) { return object ? object->GetComponent<Button>() : nullptr; }

// The number is read back from Prefs, so a caller that changes the hints has to save them first.
void SetHintCount(const Ref<SceneObject>& buttonTip) {
    if (!buttonTip) return;
    if (Text* count = buttonTip->GetComponentInChildren<Text>(true))
        count->SetText(std::to_string(Prefs::GetInt("hints")));
}

} // namespace

// An empty reference is skipped, so the handlers can run in a scene that leaves some panels
// unassigned.
void UIManager::SetActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void UIManager::SetToggle(SceneObject* button, bool on) {
    if (!button) return;
    if (auto* switcher = button->GetComponentInChildren<ButtonAvailSwitcher>(true)) switcher->Activate(on);
}

void UIManager::Start() {
    // The controller sits on this same object. It is fetched before the switch, because the replay
    // case turns it off.
    levelManager = GetComponent<LevelManager>();
    ConnectAdvertising();
    if (Button* restart = ButtonOf(buttonRestart)) {
        restart->SetInteractable(false);
        // Tied to the button, not to this object: the blur below cancels what is tied to this object.
        Ref<Button> target = restart;
        GetEngine()
            .GetTweens()
            .DelayedCall(kRestartLockSeconds,
                         [target] {
                             if (Button* b = target.Get()) b->SetInteractable(true);
                         })
            .BindTo(buttonRestart->Id());
    }
    SetHintCount(buttonTip);
    switch (startCondition) {
    case StartCondition::Level:
    case StartCondition::ChooseLevel:
        SetActive(startPanel, false);
        SetActive(inGamePanel, true);
        FadeOut(nullptr);
        break;
    case StartCondition::MainMenu: break;
    case StartCondition::Replay:
        SetActive(startPanel, false);
        // A replay lasts for one scene only. The condition falls back to Level at once, so a later
        // reload that sets nothing itself does not start another replay; the replay flag remembers
        // it for this scene.
        startCondition = StartCondition::Level;
        if (levelManager) levelManager->SetEnabled(false);
        replay = true;
        SetActive(hintPanel, true);
        break;
    case StartCondition::SelectSkin:
        SetActive(startPanel, false);
        SetActive(skinsPanel, true);
        break;
    }
}

// Starts from the current blend, so a fade-in cut off at 0.6 runs back from 0.6 to 0 without a
// jump. The blur component is switched off at the end. The clock is restored before the blur is
// looked up, so it runs again even on a camera without one.
void UIManager::FadeOut(Camera* cam) {
    Engine& engine = GetEngine();
    engine.SetTimeScale(1);
    // A fade-in still under way would write to the same blend amount and might stop the clock when
    // it completes, so it is dropped first.
    engine.GetTweens().CancelBoundTo(Object().Id());
    CameraBlur* blur = BlurOf(cam);
    if (!blur) return;
    blur->SetEnabled(true);
    Ref<CameraBlur> target = blur;
    engine.GetTweens()
        .Value(blur->blendAmount, 0.0f, kBlurSeconds,
               [target](float amount) {
                   if (CameraBlur* b = target.Get()) b->blendAmount = amount;
               })
        .OnComplete([target] {
            if (CameraBlur* b = target.Get()) b->SetEnabled(false);
        })
        .BindTo(Object().Id());
}

// Blurs from 0 to 1 over half a second, whatever the blend was before. The tween does not ask to
// ignore the time scale, so the pause waits for its completion: stopping the clock earlier would
// hold the blur halfway.
void UIManager::FadeIn(bool pause, Camera* cam) {
    Engine& engine = GetEngine();
    engine.GetTweens().CancelBoundTo(Object().Id());
    CameraBlur* blur = BlurOf(cam);
    if (!blur) return;
    blur->SetEnabled(true);
    Ref<CameraBlur> target = blur;
    engine.GetTweens()
        .Value(0.0f, 1.0f, kBlurSeconds,
               [target](float amount) {
                   if (CameraBlur* b = target.Get()) b->blendAmount = amount;
               })
        .OnComplete([pause] {
            if (pause) Engine::Get().SetTimeScale(0);
        })
        .BindTo(Object().Id());
}

void UIManager::FadeGO(SceneObject* go, float alpha, float duration) {
    if (!go) return;
    // The lists keep their storage from one fade to the next.
    static std::vector<Text*> texts;
    static std::vector<Image*> images;
    static std::vector<Graphic*> graphics;
    // The lists are shared by all calls and still hold raw pointers from the fade before, whose
    // objects may be gone by now.
    texts.clear();
    images.clear();
    graphics.clear();
    go->GetComponentsInChildren(texts);
    go->GetComponentsInChildren(images);
    graphics.insert(graphics.end(), texts.begin(), texts.end());
    graphics.insert(graphics.end(), images.begin(), images.end());
    Tweens& tweens = Engine::Get().GetTweens();
    for (Graphic* graphic : graphics) {
        // A disabled graphic keeps the alpha it has.
        if (!graphic->IsEnabled()) continue;
        // Without a tween the new alpha holds as soon as the call returns, so a fade started right
        // after it takes that value as its start.
        if (duration == 0) {
            graphic->SetAlpha(alpha);
            continue;
        }
        Ref<Graphic> target = graphic;
        // The tween runs from the alpha the graphic has now. It holds a Ref instead of the raw
        // pointer, because a graphic may be destroyed before its fade ends.
        tweens
            .Value(graphic->Alpha(), alpha, duration,
                   [target](float a) {
                       if (Graphic* g = target.Get()) g->SetAlpha(a);
                   })
            .BindTo(go->Id());
    }
}

// The panel is activated before the fades, since FadeGO gathers only active graphics. The first
// fade sets them to 0 at once and the second brings them up to 1 over 0.1 s.
void UIManager::ShowInGamePanel() {
    SetActive(winPanel, false);
    SetActive(inGamePanel, true);
    FadeGO(inGamePanel.Get(), 0, 0);
    FadeGO(inGamePanel.Get(), 1, kReloadFadeSeconds);
}

// Each test can only refuse. Passing them all moves lastAdTime, so a second call right after a
// true result returns false; call it only where an interstitial will be asked for.
bool UIManager::CheckInterstitial() {
    const double now = GetEngine().Clock().time;
    // A level picked from the list or entered after a replay has ChooseLevel here, and so gets no
    // interstitial.
    if (startCondition != StartCondition::Level) return false;
    if (Prefs::GetBool("firstLaunch")) return false;
    // At exactly 120 s on the game clock the answer is still no.
    if (now <= kInterstitialGraceSeconds) return false;
    // Counts of 0, 3 and 6 pass; 1, 2, 4 and 5 do not. Moving to another level sets the count to
    // 0, which passes.
    if (GlobalManager::failsCounter % 3 != 0) return false;
    if (Prefs::GetBool("noads")) return false;
    // Strictly more than the gap: 45 s of frames after the last one is not yet more than 45 s, even
    // when the clock's sums of frame times read a hair over.
    const double gap = static_cast<double>(Prefs::GetInt("config_timeBetweenAds"));
    if (now - lastAdTime <= gap + kClockTolerance) return false;
    // Moved when the interstitial falls due, not when it is shown: the gap starts over even if the
    // caller finds no advertising service.
    lastAdTime = now;
    return true;
}

// The interstitial is asked for before the panels change.
void UIManager::OnPlay() {
    if (CheckInterstitial()) {
        if (Services* services = Services::Find(GetEngine())) services->GetAdvertising().ShowInterstitial();
    }
    SetActive(startPanel, false);
    ShowInGamePanel();
}

void UIManager::ShowWinPanel() {
    // A hint replay's demonstration ends on its own panel, not on a result.
    if (replay) return;
    // Three stars leave nothing to ask a video for.
    if (Prefs::GetInt("currentScore") >= 3) SetActive(buttonExtraStar, false);
    SetActive(winPanel, true);
    SetActive(inGamePanel, false);
    // The clock is not paused, so game time goes on behind the result.
    FadeIn(false, nullptr);
}

// There is no panel for a loss: the level blurs, and half a second later the scene is reloaded. A
// replay returns before the count, so it never adds a fail.
void UIManager::Lose() {
    if (replay) return;
    ++GlobalManager::failsCounter;
    SetActive(inGamePanel, false);
    FadeIn(false, nullptr);
    // The delayed call is not bound to this object, so it checks through a Ref that the manager
    // still exists. A reload started by a button during the delay cancels the call with the other
    // tweens, and the scene is not loaded twice.
    Ref<UIManager> self = this;
    GetEngine().GetTweens().DelayedCall(kLoseReloadDelay, [self] {
        if (UIManager* ui = self.Get()) ui->Reload();
    });
}

// Fades the panels out over 0.1 s, then loads the scene. Old routines and tweens are stopped
// first; cancelling them after the fades were started would also remove the fades and the delayed
// load. Callers set startCondition and the prefs before calling, because the new scene starts from
// them.
void UIManager::Reload() {
    if (winPanel) {
        if (auto* panel = winPanel->GetComponent<UIWinPanel>()) panel->StopAllRoutines();
    }
    StopAllRoutines();
    Tweens& tweens = GetEngine().GetTweens();
    tweens.CancelAll();
    FadeGO(inGamePanel.Get(), 0, kReloadFadeSeconds);
    FadeGO(winPanel.Get(), 0, kReloadFadeSeconds);
    // The lambda captures nothing, so it does not depend on this manager. It cancels the tweens
    // once more, so those started during the fade do not run on into the new scene.
    tweens.DelayedCall(kReloadFadeSeconds, [] {
        Engine& engine = Engine::Get();
        engine.GetTweens().CancelAll();
        engine.LoadScene(kSceneName);
    });
}

// Loads without the short fade of Reload; the hint handlers use it to enter a replay.
void UIManager::LoadSceneAtOnce() {
    GetEngine().GetTweens().CancelAll();
    GetEngine().LoadScene(kSceneName);
}

// startCondition is not changed here: the next scene opens in whatever way is already set.
void UIManager::OnNextLevel() {
    if (winPanel) {
        if (auto* panel = winPanel->GetComponent<UIWinPanel>()) panel->StopAllRoutines();
    }
    GlobalManager::failsCounter = 0;
    // The last level number leads to itself: a saved 2147483647 does not wrap to a negative level.
    Prefs::SetInt("level", AddSaturated(Prefs::GetInt("level"), 1));
    Reload();
}

// Start treats ChooseLevel like Level, but CheckInterstitial refuses it, so a level picked by hand
// opens without an interstitial. The number is saved as given, with no range check here.
void UIManager::OnChooseLevel(int level) {
    startCondition = StartCondition::ChooseLevel;
    GlobalManager::failsCounter = 0;
    Prefs::SetInt("level", level);
    Reload();
}

// A restart counts as a fail: from 0, three of them bring the count to 3, which passes the
// interstitial test again. The button is locked so that a second press during the fade does not
// count twice.
void UIManager::OnRestartLevel() {
    if (levelManager) levelManager->OnLevelOver(false);
    ++GlobalManager::failsCounter;
    if (Button* restart = ButtonOf(buttonRestart)) restart->SetInteractable(false);
    Reload();
}

void UIManager::OnMainMenu() {
    startCondition = StartCondition::MainMenu;
    Reload();
}

// Only the level number goes back to 1; coins, hints and saved results are not touched here.
void UIManager::OnResetProgress() {
    Prefs::SetInt("level", 1);
    Reload();
}

// Without a hint to spend, the shop opens instead. Otherwise the hint is paid for and saved before
// the scene loads, so 2 become 1, and watching again through OnShowHintAgain costs nothing more.
void UIManager::OnTip() {
    const int hints = Prefs::GetInt("hints");
    if (hints < 1) {
        OnShop();
        return;
    }
    Prefs::SetInt("hints", hints - 1);
    startCondition = StartCondition::Replay;
    LoadSceneAtOnce();
}

void UIManager::OnShowHintAgain() {
    startCondition = StartCondition::Replay;
    LoadSceneAtOnce();
}

// ChooseLevel instead of Level brings the player back to the level without an interstitial.
void UIManager::OnGotIt() {
    startCondition = StartCondition::ChooseLevel;
    Reload();
}

void UIManager::OnSettings() {
    SetActive(hand, false);
    SetActive(settingsPanel, true);
    SetToggle(buttonSound.Get(), AudioListener::Volume() > 0);
    // The vibration toggle shows the saved switch too; otherwise it would read "on" after a
    // restart with vibration off.
    SetToggle(buttonVibro.Get(), !Prefs::GetBool("noVibro"));
    SetActive(startPanel, false);
    SetActive(inGamePanel, false);
}

void UIManager::OnSound() {
    const float from = AudioListener::Volume();
    // Only a volume of exactly 1 switches the sound off. A press while it is still rising, at 0.4
    // say, counts as switching on.
    const bool on = from != 1.0f;
    const float to = on ? 1.0f : 0.0f;
    // The fade ignores the time scale, so it also works while the game clock is stopped.
    GetEngine()
        .GetTweens()
        .Value(from, to, kVolumeSeconds, [](float volume) { AudioListener::SetVolume(volume); })
        .SetIgnoreTimeScale();
    SetToggle(buttonSound.Get(), on);
    // The target is saved at once, not the volume the fade has reached, so leaving halfway still
    // keeps the choice.
    Prefs::SetFloat("vol", to);
}

// The pref is stored as a negative: false means vibration is on, so the toggle gets the opposite
// of what is saved.
void UIManager::OnVibro() {
    const bool noVibro = !Prefs::GetBool("noVibro");
    Prefs::SetBool("noVibro", noVibro);
    SetToggle(buttonVibro.Get(), !noVibro);
}

void UIManager::OnShop() {
    SetActive(shopPanel, true);
    SetActive(inGamePanel, false);
    SetActive(startPanel, false);
    // Pause and blur apply only to a started level that is not paused yet, so opening the shop
    // again does not run the blur from 0 a second time. The pause is the controller's own flag;
    // the clock keeps running.
    if (levelManager && !levelManager->pause && levelManager->gameStarted) {
        levelManager->pause = true;
        FadeIn(false, nullptr);
    }
}

// Serves settings, levels and shop alike by closing all three. Before the game has started it
// leads to the start panel, afterwards to the level.
void UIManager::OnBack() {
    SetActive(settingsPanel, false);
    SetActive(levelsPanel, false);
    SetActive(shopPanel, false);
    if (!levelManager || !levelManager->gameStarted) {
        SetActive(startPanel, true);
        return;
    }
    // The win panel keeps the blur it was shown with.
    if (!(winPanel && winPanel->IsActiveSelf())) FadeOut(nullptr);
    levelManager->pause = false;
    SetActive(inGamePanel, true);
}

void UIManager::OnSkins() {
    SetActive(skinsPanel, true);
    SetActive(startPanel, false);
}

// Opens the skins from the result screen and hides the camera, level and main light. OnCloseSkins
// turns the same three back on when it finds returnToWinScreen set, so the two methods have to be
// changed together.
void UIManager::OnSkinsFromGame() {
    if (skinsPanel) {
        if (auto* panel = skinsPanel->GetComponent<UISkinsPanel>()) panel->returnToWinScreen = true;
    }
    if (levelManager && levelManager->camera) levelManager->camera->Object().SetActive(false);
    SetActive(skinsPanel, true);
    SetActive(winPanel, false);
    if (levelManager && levelManager->level) levelManager->level->Object().SetActive(false);
    if (levelManager && levelManager->mainLight) levelManager->mainLight->Object().SetActive(false);
}

void UIManager::OnCloseSkins() {
    UISkinsPanel* panel = skinsPanel ? skinsPanel->GetComponent<UISkinsPanel>() : nullptr;
    if (!panel || !panel->returnToWinScreen) {
        SetActive(skinsPanel, false);
        SetActive(startPanel, true);
        return;
    }
    if (levelManager && levelManager->camera) levelManager->camera->Object().SetActive(true);
    SetActive(skinsPanel, false);
    SetActive(winPanel, true);
    if (levelManager && levelManager->level) levelManager->level->Object().SetActive(true);
    if (levelManager && levelManager->mainLight) levelManager->mainLight->Object().SetActive(true);
    // A gift from the second spin on closes the wheel once the skin has been seen.
    auto* result = winPanel ? winPanel->GetComponent<UIWinPanel>() : nullptr;
    // The wheel can only be found through result, so a wheel that is not null also proves result
    // valid in the last line. One spin leaves the wheel open; two or more close it.
    SceneObject* wheelObject = result ? result->wheelOfFortune.Get() : nullptr;
    auto* wheel = wheelObject ? wheelObject->GetComponentInChildren<WheelOfFortune>(true) : nullptr;
    if (wheel && wheel->numberOfSpins >= 2) result->OnWheelNoThanks();
}

void UIManager::ShowLevelsPanel() {
    SetActive(hand, false);
    SetActive(inGamePanel, false);
    SetActive(winPanel, false);
    SetActive(startPanel, false);
    SetActive(levelsPanel, true);
}

void UIManager::OnFirstTouch() {
    SetActive(hand, false);
    SetActive(buttonSkipLevel, false);
}

void UIManager::OnButtonTest() {
    Log::Info("Button test");
    LevelManager* controller = LevelManager::Instance();
    if (controller && controller->character && controller->character->pointer) {
        controller->character->pointer->SetActive(false);
    }
}

// Runs at each scene start and sets handlers that point to the new manager. They hold it through a
// Ref, so a callback arriving after the manager is destroyed does nothing.
void UIManager::ConnectAdvertising() {
    Services* services = Services::Find(GetEngine());
    if (!services) return;
    Advertising& ads = services->GetAdvertising();
    Ref<UIManager> self = this;
    AdvertisingHandlers handlers;
    handlers.rewardedCompleted = [self](std::string_view unit) {
        if (UIManager* ui = self.Get()) ui->OnRWCompleted(unit, "", 0);
    };
    handlers.rewardedLoaded = [self](std::string_view unit) {
        if (UIManager* ui = self.Get()) ui->OnRWLoaded(unit);
    };
    handlers.rewardedClosed = [self](std::string_view unit) {
        if (UIManager* ui = self.Get()) ui->OnRWClosed(unit);
    };
    handlers.interstitialClosed = [self](std::string_view unit) {
        if (UIManager* ui = self.Get()) ui->OnFSClosed(unit);
    };
    // The handlers are in place before a video is requested, so the news of its loading finds a
    // listener.
    ads.SetHandlers(std::move(handlers));
    // A video loaded during an earlier scene announces nothing again.
    if (ads.IsRewardedReady()) {
        OnRWLoaded("");
    } else {
        ads.LoadRewarded();
    }
}

// This and the next three only note what to grant; ShowRewardedVideo asks for the video itself. A
// later choice replaces an earlier one, and the note is static, so it survives a reload.
void UIManager::OnSkipLevel() { reward = RewardType::SkipLevel; }

void UIManager::OnShowRVForCoins(int) { reward = RewardType::Coins; }

void UIManager::OnExtraStar() { reward = RewardType::ExtraStar; }

void UIManager::OnShowRVForHints() { reward = RewardType::Hints; }

void UIManager::ShowRewardedVideo() {
    if (Services* services = Services::Find(GetEngine())) services->GetAdvertising().ShowRewarded();
}

void UIManager::OnRWCompleted(std::string_view, std::string_view, float) {
    Log::Info("REWARDED complete ______________");
    switch (reward) {
    case RewardType::SkipLevel: OnNextLevel(); break;
    case RewardType::ExtraStar: ProvideExtraStar(); break;
    case RewardType::Coins: ProvideCoins(kCoinsReward); break;
    case RewardType::Wheel: {
        // The wheel is reached through the current level controller, not through this object's own
        // panel. If a link in the chain is missing, no spin starts.
        LevelManager* controller = GlobalManager::levelManager.Get();
        UIManager* ui = controller ? controller->GetComponent<UIManager>() : nullptr;
        auto* result = ui && ui->winPanel ? ui->winPanel->GetComponent<UIWinPanel>() : nullptr;
        SceneObject* wheelObject = result ? result->wheelOfFortune.Get() : nullptr;
        if (auto* wheel = wheelObject ? wheelObject->GetComponentInChildren<WheelOfFortune>(true) : nullptr) {
            wheel->RotateRandom();
        }
        break;
    }
    case RewardType::Hints: ProvideHints(kHintsReward); break;
    default: Log::Info("REWARDED: no reward " + std::to_string(static_cast<int>(reward))); break;
    }
}

// Raises the current score by one and shows it: from 1 to 2 the second star lights up and the
// button stays usable, from 2 to 3 the button goes and the gold stars appear.
void UIManager::ProvideExtraStar() {
    const int before = Prefs::GetInt("currentScore");
    if (before >= 3) {
        // The button hides at three stars; a late grant only makes sure of that.
        Log::Info("Extra star: the score is already " + std::to_string(before));
        SetActive(buttonExtraStar, false);
        return;
    }
    const int score = before + 1;
    Prefs::SetInt("currentScore", score);
    // The saved result is only ever raised: with 3 stored, a run improved from 1 to 2 leaves the 3
    // alone.
    if (GlobalManager::GetCurrentLevelResults() < score)
        GlobalManager::SaveLevelResults(GlobalManager::GetCurrentLevel(), score);
    Log::Info("EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEXtra Star: " +
              std::to_string(GlobalManager::GetCurrentLevelResults()) + "  mmm " + std::to_string(score));
    auto* result = winPanel ? winPanel->GetComponent<UIWinPanel>() : nullptr;
    if (score == 3) {
        SetActive(buttonExtraStar, false);
        if (result) result->ShowGoldStars();
        return;
    }
    if (SfxModule* sfx = GlobalManager::sfx()) sfx->PlaySound("starArrived");
    if (Button* b = ButtonOf(buttonExtraStar)) b->SetInteractable(true);
    // The list counts from 0, so index 1 is the second star; the size is checked before it is
    // read.
    if (result && result->stars.size() > 1 && result->stars[1]) result->stars[1]->SetActive(true);
}

// The sum is saved before the skins panel is refreshed. It stops at the largest int instead of
// wrapping to a negative balance.
void UIManager::ProvideCoins(int amount) {
    Prefs::SetInt("coins", AddSaturated(Prefs::GetInt("coins"), amount));
    if (auto* skins = skinsPanel ? skinsPanel->GetComponent<UISkinsPanel>() : nullptr) skins->UpdateUI();
}

void UIManager::ProvideHints(int hints) {
    Prefs::SetInt("hints", AddSaturated(Prefs::GetInt("hints"), hints));
    // The label is refreshed on the manager beside the current level controller, which need not be
    // this object.
    LevelManager* controller = GlobalManager::levelManager.Get();
    UIManager* ui = controller ? controller->GetComponent<UIManager>() : nullptr;
    if (ui) SetHintCount(ui->buttonTip);
}

// The unit name is ignored, which lets ConnectAdvertising call this itself for a video that is
// already loaded.
void UIManager::OnRWLoaded(std::string_view) {
    if (Button* b = ButtonOf(buttonExtraStar)) b->SetInteractable(true);
}

void UIManager::OnRWClosed(std::string_view) {
    Log::Info("####################### RW closed");
    // A video closed before its end leaves a wheel that asked for it waiting: give it back.
    auto* result = winPanel ? winPanel->GetComponent<UIWinPanel>() : nullptr;
    SceneObject* wheelObject = result ? result->wheelOfFortune.Get() : nullptr;
    if (auto* wheel = wheelObject ? wheelObject->GetComponentInChildren<WheelOfFortune>(true) : nullptr) {
        wheel->OnVideoClosed();
    }
}

void UIManager::OnFSClosed(std::string_view) { Log::Info("####################### FS closed"); }

// A panel that is switched on under an inactive parent is left out. The names come in the order of
// the table, which points at the Refs instead of copying them.
std::vector<std::string> UIManager::ActivePanels() const {
    std::vector<std::string> names;
    const std::pair<const char*, const Ref<SceneObject>*> panels[] = {
        {"startPanel", &startPanel}, {"inGamePanel", &inGamePanel}, {"winPanel", &winPanel},
        {"skinsPanel", &skinsPanel}, {"levelsPanel", &levelsPanel}, {"settingsPanel", &settingsPanel},
        {"shopPanel", &shopPanel},   {"hintPanel", &hintPanel}};
    for (const auto& [name, panel] : panels) {
        if (*panel && (*panel)->IsActiveInHierarchy()) names.emplace_back(name);
    }
    return names;
}

namespace {
// The variable exists only so that its initialiser runs the registrations during static
// initialisation. A new handler needs its own line here before UIHandlers can find it by name.
[[maybe_unused]] const bool handlers = [] {
    using H = UIManager;
    UIHandlers::Register<H>("OnNextLevel", &H::OnNextLevel);
    UIHandlers::Register<H>("OnChooseLevel", &H::OnChooseLevel);
    UIHandlers::Register<H>("OnRestartLevel", &H::OnRestartLevel);
    UIHandlers::Register<H>("OnMainMenu", &H::OnMainMenu);
    UIHandlers::Register<H>("OnResetProgress", &H::OnResetProgress);
    UIHandlers::Register<H>("OnTip", &H::OnTip);
    UIHandlers::Register<H>("OnShowHintAgain", &H::OnShowHintAgain);
    UIHandlers::Register<H>("OnGotIt", &H::OnGotIt);
    UIHandlers::Register<H>("OnSettings", &H::OnSettings);
    UIHandlers::Register<H>("OnSound", &H::OnSound);
    UIHandlers::Register<H>("OnVibro", &H::OnVibro);
    UIHandlers::Register<H>("OnShop", &H::OnShop);
    UIHandlers::Register<H>("OnBack", &H::OnBack);
    UIHandlers::Register<H>("OnSkins", &H::OnSkins);
    UIHandlers::Register<H>("OnSkinsFromGame", &H::OnSkinsFromGame);
    UIHandlers::Register<H>("OnCloseSkins", &H::OnCloseSkins);
    UIHandlers::Register<H>("ShowLevelsPanel", &H::ShowLevelsPanel);
    UIHandlers::Register<H>("OnFirstTouch", &H::OnFirstTouch);
    UIHandlers::Register<H>("OnButtonTest", &H::OnButtonTest);
    UIHandlers::Register<H>("OnControls", &H::OnControls);
    UIHandlers::Register<H>("OnGDPRPrefs", &H::OnGDPRPrefs);
    UIHandlers::Register<H>("OnSkipLevel", &H::OnSkipLevel);
    UIHandlers::Register<H>("OnShowRVForCoins", &H::OnShowRVForCoins);
    UIHandlers::Register<H>("OnExtraStar", &H::OnExtraStar);
    UIHandlers::Register<H>("OnShowRVForHints", &H::OnShowRVForHints);
    UIHandlers::Register<H>("ShowRewardedVideo", &H::ShowRewardedVideo);
    return true;
}();
} // namespace

VEXA_REGISTER_ENUM(StartCondition, Level, MainMenu, Replay, ChooseLevel, SelectSkin);
// Only the object references are registered. The controller reference and the replay flag are left
// out because Start sets them anew in each scene.
VEXA_REGISTER_COMPONENT(UIManager, VEXA_FIELD(hand), VEXA_FIELD(winPanel), VEXA_FIELD(skinsPanel),
                        VEXA_FIELD(inGamePanel), VEXA_FIELD(levelsPanel), VEXA_FIELD(startPanel),
                        VEXA_FIELD(settingsPanel), VEXA_FIELD(shopPanel), VEXA_FIELD(hintPanel),
                        VEXA_FIELD(buttonExtraStar), VEXA_FIELD(buttonSkipLevel), VEXA_FIELD(buttonSound),
                        VEXA_FIELD(buttonVibro), VEXA_FIELD(buttonRestart), VEXA_FIELD(buttonTip));

} // namespace vexa
