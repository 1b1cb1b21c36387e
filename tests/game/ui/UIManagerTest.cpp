/*
 * Drives the panel controller through its button handlers and checks which panels show, what is
 * saved and when the scene reloads. Tests set the static start condition and then step one frame,
 * in which the controller starts and arranges its panels by it. After that they call handlers and
 * step time to watch the fades of blur, widgets and volume; a level change reloads the scene only
 * once its fade is over. The start condition, the failure count, the volume and the attached
 * preferences are shared by all tests, so each has to be put back.
 */
#include "game/ui/UIManager.h"
#include "game/play/GlobalManager.h"
#include "game/ui/ButtonAvailSwitcher.h"
#include "platform/audio/AudioListener.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlur.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"

namespace vexa::test {
namespace {

// The panel controller on a scene of bare panels: no level controller, a main camera with its
// blur, a restart button, a hint button with its count and the two toggles with their switchers.
class UIManagerScene : public TestScene {
protected:
    // Everything the controller refers to is assigned here, before the first frame is stepped; the
    // tests step it themselves, after choosing a start condition.
    void SetUp() override {
        Prefs::Attach(prefs.get());
        Prefs::SetInt("hints", 2);
        AudioListener::SetVolume(1);
        SceneObject* cam = Make("Main Camera");
        cam->AddComponent<Camera>();
        blur = cam->AddComponent<CameraBlur>();
        // Off at first, so a blur found enabled later was switched on by a fade.
        blur->SetEnabled(false);
        manager = Make("GameManager")->AddComponent<UIManager>();
        // Pairs each panel field's address with an object name. Only the first entry spells out
        // std::pair; the type of the list is deduced from it and the bare braces follow.
        for (auto [field, name] : {std::pair{&manager->startPanel, "StartPanel"},
                                   {&manager->inGamePanel, "InGamePanel"},
                                   {&manager->winPanel, "WinPanel"},
                                   {&manager->shopPanel, "ShopPanel"},
                                   {&manager->settingsPanel, "SettingsPanel"},
                                   {&manager->skinsPanel, "SkinsPanel"},
                                   {&manager->hintPanel, "HintPanel"}}) {
            SceneObject* panel = Make(name);
            // Only the start panel begins shown, so a start condition has to hide it as well as
            // show its own panel.
            panel->SetActive(field == &manager->startPanel);
            *field = panel;
        }
        SceneObject* restart = Make("ButtonRestart");
        restart->AddComponent<Image>();
        restartButton = restart->AddComponent<Button>();
        manager->buttonRestart = restart;
        SceneObject* tip = Make("ButtonTip");
        // The count sits two levels below the button, inside a badge, so the controller has to
        // look deeper than the direct children.
        tipCount = Make("Count", Make("Badge", tip))->AddComponent<Text>();
        manager->buttonTip = tip;
        soundIcon = MakeToggle("ButtonSound", manager->buttonSound);
        vibroIcon = MakeToggle("ButtonVibro", manager->buttonVibro);
    }
    // The failure count is not reset here: a test that changes it sets it back to 0 at its own
    // end.
    void TearDown() override {
        Prefs::Attach(nullptr);
        AudioListener::SetVolume(1);
        UIManager::startCondition = StartCondition::Level;
    }

    // Builds a toggle, stores the button in the controller's field and returns the icon's image,
    // whose sprite tells the tests which state is shown. The switcher is on the child icon, not on
    // the button itself.
    Image* MakeToggle(const char* name, Ref<SceneObject>& field) {
        SceneObject* button = Make(name);
        button->AddComponent<Image>();
        button->AddComponent<Button>();
        SceneObject* iconObject = Make("Icon", button);
        Image* image = iconObject->AddComponent<Image>();
        auto* switcher = iconObject->AddComponent<ButtonAvailSwitcher>();
        switcher->activeSprite = on;
        switcher->passiveSprite = off;
        field = button;
        return image;
    }
    bool Shown(const Ref<SceneObject>& panel) const { return panel->IsActiveSelf(); }

    std::unique_ptr<Preferences> prefs = Preferences::InMemory();
    std::shared_ptr<Sprite> on = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> off = std::make_shared<Sprite>();
    UIManager* manager = nullptr;
    CameraBlur* blur = nullptr;
    Button* restartButton = nullptr;
    Text* tipCount = nullptr;
    Image* soundIcon = nullptr;
    Image* vibroIcon = nullptr;
};

// One start condition, the panels it must show, and the condition that must be left for the next
// load.
struct StartCase {
    StartCondition condition;
    bool start, inGame, skins, hint;
    StartCondition after;
};

class StartConditionTest : public UIManagerScene, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartConditionTest, PanelsAreSetUpAsTheConditionSays) {
    const StartCase& c = GetParam();
    // Set before the frame, because the controller reads it as it starts.
    UIManager::startCondition = c.condition;
    StepFrames(1);
    EXPECT_EQ(Shown(manager->startPanel), c.start);
    EXPECT_EQ(Shown(manager->inGamePanel), c.inGame);
    EXPECT_EQ(Shown(manager->skinsPanel), c.skins);
    EXPECT_EQ(Shown(manager->hintPanel), c.hint);
    EXPECT_EQ(UIManager::startCondition, c.after) << "the condition outlives the reload unless Replay";
    EXPECT_EQ(manager->IsReplay(), c.condition == StartCondition::Replay);
    EXPECT_EQ(tipCount->GetText(), "2");
}

// Names each case after its condition. The enumerator's value is the index, so this list must keep
// the order of the enum, and a new enumerator needs a name here.
std::string ConditionName(const ::testing::TestParamInfo<StartCase>& row) {
    static const char* const kConditions[] = {"Level", "MainMenu", "Replay", "ChooseLevel", "SelectSkin"};
    return kConditions[static_cast<int>(row.param.condition)];
}

// Replay is the only row that leaves a different condition behind: it falls back to Level, so the
// load after a replay is ordinary play.
INSTANTIATE_TEST_SUITE_P(
    Conditions, StartConditionTest,
    ::testing::Values(StartCase{StartCondition::Level, false, true, false, false, StartCondition::Level},
                      StartCase{StartCondition::ChooseLevel, false, true, false, false, StartCondition::ChooseLevel},
                      StartCase{StartCondition::MainMenu, true, false, false, false, StartCondition::MainMenu},
                      StartCase{StartCondition::Replay, false, false, false, true, StartCondition::Level},
                      StartCase{StartCondition::SelectSkin, false, false, true, false, StartCondition::SelectSkin}),
    ConditionName);

TEST_F(UIManagerScene, RestartRefusesTapsForAMomentAfterEveryStart) {
    // Going straight into the level blurs out, which cancels what is tied to the manager's object:
    // the unlock must survive that.
    UIManager::startCondition = StartCondition::Level;
    StepFrames(1);
    EXPECT_FALSE(restartButton->interactable);
    // Still locked a quarter of a second after the start and open a tenth later, so the lock has
    // to end between about 0.25 and 0.35 s.
    StepSeconds(0.25);
    EXPECT_FALSE(restartButton->interactable);
    StepSeconds(0.1);
    EXPECT_TRUE(restartButton->interactable);
}

TEST_F(UIManagerScene, BlurInStartsFromSharpAndCancelsTheControllersDelayedCalls) {
    UIManager::startCondition = StartCondition::MainMenu;
    StepFrames(1);
    bool controllerCall = false;
    engine.GetTweens().DelayedCall(1, [&] { controllerCall = true; }).BindTo(manager->Object().Id());
    // A misleading start: a fade from here would stand near 0.85 halfway, one from 0 near 0.5.
    blur->blendAmount = 0.7f;
    // True asks for the clock to stop when the blur is complete. The fade takes half a second, so
    // it is halfway at 0.25 s, with the clock still running.
    manager->FadeIn(true, nullptr);
    EXPECT_TRUE(blur->IsEnabled());
    StepSeconds(0.25);
    EXPECT_NEAR(blur->blendAmount, 0.5f, 0.05f) << "FadeIn always starts at 0";
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(blur->blendAmount, 1.0f);
    EXPECT_EQ(engine.TimeScale(), 0.0f) << "a pausing blur stops the clock at its end";
    StepSeconds(1);
    EXPECT_FALSE(controllerCall);

    // Set by hand to a value between the ends: halfway through the half second a fade from 0.6
    // stands at 0.3, one from 1 would stand at 0.5.
    blur->blendAmount = 0.6f;
    manager->FadeOut(nullptr);
    EXPECT_EQ(engine.TimeScale(), 1.0f) << "FadeOut runs the clock at once";
    StepSeconds(0.25);
    EXPECT_NEAR(blur->blendAmount, 0.3f, 0.05f) << "FadeOut starts from the present amount";
    EXPECT_TRUE(blur->IsEnabled());
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(blur->blendAmount, 0.0f);
    EXPECT_FALSE(blur->IsEnabled());
}

// Three fades in turn: an immediate one to 0, one back to 1 over a tenth of a second, and one to 0
// that is cut off. The caption is a child and the picture is on the panel itself, so both the
// object and what is below it must be covered.
TEST_F(UIManagerScene, FadeGOFadesActiveWidgetsFromWhereTheyAre) {
    SceneObject* panel = Make("Panel");
    Text* caption = Make("Caption", panel)->AddComponent<Text>();
    Image* picture = panel->AddComponent<Image>();
    SceneObject* hidden = Make("Hidden", panel);
    Image* hiddenPicture = hidden->AddComponent<Image>();
    hidden->SetActive(false);
    caption->SetColor({1, 0, 0, 1});

    UIManager::FadeGO(panel, 0, 0);
    EXPECT_EQ(caption->Alpha(), 0.0f) << "duration 0 sets the alpha at once";
    EXPECT_EQ(picture->Alpha(), 0.0f);
    EXPECT_EQ(hiddenPicture->Alpha(), 1.0f) << "inactive widgets are left alone";
    UIManager::FadeGO(panel, 1, 0.1f);
    // Half of the tenth of a second, so about 0.5. The tolerance is wide because one frame is
    // already a sixth of this fade.
    StepSeconds(0.05);
    EXPECT_NEAR(caption->Alpha(), 0.5f, 0.1f) << "the fade starts from the present alpha";
    EXPECT_EQ(caption->GetColor().r, 1.0f);
    StepSeconds(0.1);
    EXPECT_EQ(caption->Alpha(), 1.0f);

    UIManager::FadeGO(panel, 0, 1);
    StepSeconds(0.2);
    // Cancelled by the panel's id at about 0.8. If the tweens were tied to anything else, the
    // alpha would go on falling in the half second that follows.
    engine.GetTweens().CancelBoundTo(panel->Id());
    const float stopped = picture->Alpha();
    StepSeconds(0.5);
    EXPECT_EQ(picture->Alpha(), stopped) << "the fade's tweens are tied to the faded object";
}

TEST_F(UIManagerScene, SoundTogglesWithARealTimeFadeAndSavesAtOnce) {
    UIManager::startCondition = StartCondition::MainMenu;
    StepFrames(1);
    manager->OnSettings();
    // No volume has been saved yet, and the icon shows the sound as on.
    EXPECT_EQ(soundIcon->GetSprite(), on);
    EXPECT_FALSE(Shown(manager->startPanel));

    // With the game clock stopped only a fade in real time can still move the volume.
    engine.SetTimeScale(0);
    manager->OnSound();
    // Already saved as 0 while the audible volume has only begun to fall.
    EXPECT_EQ(Prefs::GetFloat("vol"), 0.0f);
    EXPECT_EQ(soundIcon->GetSprite(), off);
    StepSeconds(0.5);
    const float halfway = AudioListener::Volume();
    EXPECT_GT(halfway, 0.2f) << "the volume fades over a second even with the clock stopped";
    EXPECT_LT(halfway, 0.8f);

    manager->OnSound(); // mid-fade: neither 1 nor silent, so the sound goes on
    EXPECT_EQ(Prefs::GetFloat("vol"), 1.0f);
    EXPECT_EQ(soundIcon->GetSprite(), on);
    // A little longer than the one-second fade, so that it has surely ended.
    StepSeconds(1.1);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(UIManagerScene, VibrationToggleFlipsTheSavedSwitch) {
    Prefs::SetBool("noVibro", true);
    StepFrames(1);
    manager->OnSettings();
    EXPECT_EQ(vibroIcon->GetSprite(), off) << "settings show the saved switch";
    // Changed behind the icon's back, which still shows off. The handler must flip the saved
    // switch, from false to true, so the icon stays off after the first tap and turns on after the
    // second.
    Prefs::SetBool("noVibro", false);
    manager->OnVibro();
    EXPECT_TRUE(Prefs::GetBool("noVibro"));
    EXPECT_EQ(vibroIcon->GetSprite(), off);
    manager->OnVibro();
    EXPECT_FALSE(Prefs::GetBool("noVibro"));
    EXPECT_EQ(vibroIcon->GetSprite(), on);
}

TEST_F(UIManagerScene, HintWithNoneLeftOpensTheShopInstead) {
    UIManager::startCondition = StartCondition::MainMenu;
    StepFrames(1);
    // Emptied after the start frame, so the handler has to read the saved count when it is tapped.
    Prefs::SetInt("hints", 0);
    const auto loads = engine.SceneLoadCount();
    manager->OnTip();
    StepFrames(2);
    EXPECT_TRUE(Shown(manager->shopPanel));
    EXPECT_FALSE(Shown(manager->startPanel));
    EXPECT_EQ(Prefs::GetInt("hints"), 0);
    // The condition and the number of loads are unchanged, so no replay was begun.
    EXPECT_EQ(UIManager::startCondition, StartCondition::MainMenu);
    EXPECT_EQ(engine.SceneLoadCount(), loads);
    EXPECT_FALSE(blur->IsEnabled()) << "no play has started, so the shop does not blur";
}

// A handler to call and the failures, level and start condition expected at once after it. The
// handler is a plain function pointer, so the lambdas in the table cannot capture anything.
struct LevelChange {
    const char* name;
    void (*act)(UIManager&);
    int fails, level;
    StartCondition condition;
};

class LevelChangeTest : public UIManagerScene, public ::testing::WithParamInterface<LevelChange> {};

// Each handler starts from level 7 with two failures. Losing or restarting makes it three and
// keeps the level, the next level or a chosen one clears the count, and the others leave it at
// two.
TEST_P(LevelChangeTest, SetsTheLevelTheFailuresAndTheStartConditionThenReloads) {
    const LevelChange& c = GetParam();
    UIManager::startCondition = StartCondition::MainMenu;
    StepFrames(1);
    Prefs::SetInt("level", 7);
    Prefs::SetString("levels", "91230");
    // Two, and not 0, so that a count raised, cleared or left alone gives three different numbers.
    GlobalManager::failsCounter = 2;
    const auto loads = engine.SceneLoadCount();
    c.act(*manager);
    EXPECT_EQ(GlobalManager::failsCounter, c.fails);
    EXPECT_EQ(Prefs::GetInt("level"), c.level);
    EXPECT_EQ(UIManager::startCondition, c.condition);
    EXPECT_EQ(Prefs::GetString("levels"), "91230") << "results are never touched";
    // The values are set at once but the reload waits: not yet at 0.05 s, done exactly once by
    // 0.65 s.
    StepSeconds(0.05);
    EXPECT_EQ(engine.SceneLoadCount(), loads) << "the panels fade out first";
    StepSeconds(0.6);
    EXPECT_EQ(engine.SceneLoadCount(), loads + 1);
    GlobalManager::failsCounter = 0;
}
// Only "choose" and "gotIt" change the start condition, both to ChooseLevel. "reset" goes back to
// level 1 but keeps the failures.
INSTANTIATE_TEST_SUITE_P(
    Handlers, LevelChangeTest,
    ::testing::Values(LevelChange{"lose", [](UIManager& m) { m.Lose(); }, 3, 7, StartCondition::MainMenu},
                      LevelChange{"restart", [](UIManager& m) { m.OnRestartLevel(); }, 3, 7, StartCondition::MainMenu},
                      LevelChange{"next", [](UIManager& m) { m.OnNextLevel(); }, 0, 8, StartCondition::MainMenu},
                      LevelChange{"choose", [](UIManager& m) { m.OnChooseLevel(45); }, 0, 45,
                                  StartCondition::ChooseLevel},
                      LevelChange{"reset", [](UIManager& m) { m.OnResetProgress(); }, 2, 1, StartCondition::MainMenu},
                      LevelChange{"gotIt", [](UIManager& m) { m.OnGotIt(); }, 2, 7, StartCondition::ChooseLevel},
                      LevelChange{"mainMenu", [](UIManager& m) { m.OnMainMenu(); }, 2, 7, StartCondition::MainMenu}),
    [](const ::testing::TestParamInfo<LevelChange>& change) { return std::string(change.param.name); });

TEST_F(UIManagerScene, LossHidesThePlayAndBlursBeforeTheReload) {
    UIManager::startCondition = StartCondition::Level;
    StepFrames(1);
    // Lets the blur-out of the start finish first, so that a blur seen later belongs to the loss.
    StepSeconds(0.6);
    GlobalManager::failsCounter = 0;
    manager->Lose();
    EXPECT_FALSE(Shown(manager->inGamePanel));
    // Late in the half-second fade, at about 0.8 of it, so the blur is strong but the reload has
    // not yet replaced the scene.
    StepSeconds(0.4);
    EXPECT_TRUE(blur->IsEnabled());
    EXPECT_GT(blur->blendAmount, 0.7f);
    EXPECT_EQ(GlobalManager::failsCounter, 1);
    GlobalManager::failsCounter = 0;
}

// Both endings are reported, a win and a loss, and neither may have an effect in a replay. The
// full second is long enough for the reload that an ordinary loss would bring.
TEST_F(UIManagerScene, AReplaysEndShowsNoResultAndCountsNoFailure) {
    UIManager::startCondition = StartCondition::Replay;
    StepFrames(1);
    GlobalManager::failsCounter = 0;
    const auto loads = engine.SceneLoadCount();
    manager->ShowWinPanel();
    manager->Lose();
    StepSeconds(1);
    EXPECT_FALSE(Shown(manager->winPanel));
    EXPECT_TRUE(Shown(manager->hintPanel)) << "its own panel offers to watch again or play";
    EXPECT_EQ(GlobalManager::failsCounter, 0);
    EXPECT_EQ(engine.SceneLoadCount(), loads);
}

TEST_F(UIManagerScene, ActivePanelsNamesTheShownPanelFields) {
    UIManager::startCondition = StartCondition::MainMenu;
    StepFrames(1);
    manager->OnShop();
    // The names are those of the controller's fields, not of the scene objects: "shopPanel", while
    // the object is called "ShopPanel".
    EXPECT_EQ(manager->ActivePanels(), (std::vector<std::string>{"shopPanel"}));
    manager->OnBack();
    EXPECT_EQ(manager->ActivePanels(), (std::vector<std::string>{"startPanel"})) << "back before play: the menu";
}

} // namespace
} // namespace vexa::test
