// Every button of every panel, on every portrait shape: the real "GamePlay" scene booted in this
// process, each panel opened the way the game opens it, and for each button a player can see, a
// press anywhere on its middle must land on that button (nothing covers it, it is on screen) and its tap
// must call something that exists.
#include "app/GameBoot.h"
#include "app/PlayOptions.h"
#include "game/combat/Enemy.h"
#include "game/play/LevelManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UISettingsPanel.h"
#include "game/ui/UIShopPanel.h"
#include "game/ui/UIWinPanel.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PageView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIHandlers.h"
#include "platform/ui/UISystem.h"
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace vexa {
namespace {

struct Size {
    int width, height;
};

std::string PathOf(const SceneObject& object) {
    std::string path = object.Name();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path.insert(0, t->Object().Name() + "/");
    return path;
}

// The headless game as `vexa --headless --size WxH` boots it, driven frame by frame.
class Game {
public:
    Game(const test::TempDataDir& data, Size size, bool startAtLevel, const std::string& purchases = "")
        : storage(app::GameBoot::OpenStorage(data.path)), engine(Options(storage.dataDir)) {
        app::GameBoot::Systems systems;
        systems.headless = true;
        systems.dataDir = storage.dataDir;
        systems.width = size.width;
        systems.height = size.height;
        systems.purchases = purchases;
        app::GameBoot::InstallSystems(engine, systems, storage.settings);
        EXPECT_TRUE(app::GameBoot::StartGamePlay(engine, 1, startAtLevel, false)) << "GamePlay did not load";
    }
    ~Game() {
        Prefs::Attach(nullptr);
        Log::CloseFile();
    }

    void Run(double seconds) {
        for (long i = 0; i < std::lround(seconds * 60.0); ++i) engine.Frame(Engine::kHeadlessFrameTime);
    }
    UIManager& UI() {
        LevelManager* controller = LevelManager::Instance();
        EXPECT_NE(controller, nullptr);
        return *controller->GetComponent<UIManager>();
    }
    Scene& GetScene() { return engine.GetScene(); }
    UISystem& Interface() { return UISystem::Install(engine); }

private:
    static EngineOptions Options(const std::filesystem::path& dataDir) {
        EngineOptions options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = dataDir;
        options.assetsDir = app::ResolveAssetsDir({});
        return options;
    }

    app::GameBoot::Storage storage;
    Engine engine;
};

// The button a press at `point` reaches, as the interface routes presses: the nearest button at or
// above the topmost graphic there.
Button* ButtonAt(UISystem& ui, Vector2 point) {
    const std::vector<Graphic*> hits = ui.RaycastAll(point);
    if (hits.empty()) return nullptr;
    for (const Transform* t = &hits.front()->GetTransform(); t; t = t->Parent()) {
        if (auto* b = t->Object().GetComponent<Button>(); b && b->IsActiveAndEnabled()) return b;
    }
    return nullptr;
}

// A page of a page view other than the one shown is reached by turning pages, not by a press.
bool OnAnotherPage(const SceneObject& object, Vector2 centre) {
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) {
        if (t->Object().GetComponent<PageView>()) {
            const auto* rect = t->Object().GetComponent<RectTransform>();
            return rect && !rect->ScreenRect().Contains(centre);
        }
    }
    return false;
}

// Whether a tap on `button` calls anything: a handler its target's class has, a shown or hidden
// object, or a listener added by code.
std::optional<std::string> Unbound(const Button& button) {
    if (button.onClick.ListenerCount() > 0) return std::nullopt;
    if (button.onClick.persistentCalls.empty()) return "calls nothing";
    for (const auto& call : button.onClick.persistentCalls) {
        if (call.handler == "SetActive") {
            if (!call.object) return "shows or hides an object that is not there";
            continue;
        }
        if (!call.target) return "calls \"" + call.handler + "\" on a missing component";
        if (!UIHandlers::Has(*call.target, call.handler))
            return "calls \"" + call.handler + "\", which its target lacks";
    }
    return std::nullopt;
}

// Checks every button a player sees on the panel `root` (`panel` names the state in messages);
// returns how many.
int CheckButtons(Game& game, Size size, const std::string& panel, SceneObject* root) {
    int seen = 0;
    if (!root) {
        ADD_FAILURE() << panel << ": no panel";
        return 0;
    }
    UISystem& ui = game.Interface();
    ui.Layout();
    for (Button* button : root->GetComponentsInChildren<Button>()) {
        if (!button->IsActiveAndEnabled()) continue;
        const Graphic* look = button->TargetGraphic();
        // A faded-out button (alpha near 0) is not offered to the player.
        if (!look || !look->IsActiveAndEnabled() || look->Alpha() * look->Tint().a < 0.5f) continue;
        const auto* rect = button->GetComponent<RectTransform>();
        if (!rect) continue;
        const Rect r = rect->ScreenRect();
        const Vector2 centre = r.Center();
        const std::string name = panel + ": " + PathOf(button->Object());
        if (OnAnotherPage(button->Object(), centre)) continue;
        ++seen;
        // A pixel of slack for rounding; a button must be on screen as a whole.
        EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= static_cast<float>(size.width) + 1 &&
                    r.y + r.height <= static_cast<float>(size.height) + 1)
            << name << " leaves the screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        // The centre and four points a quarter in from the edges: a finger's width of the button.
        for (const Vector2 f : {Vector2{0.5f, 0.5f}, Vector2{0.25f, 0.25f}, Vector2{0.75f, 0.25f},
                                Vector2{0.25f, 0.75f}, Vector2{0.75f, 0.75f}}) {
            const Vector2 point{r.x + r.width * f.x, r.y + r.height * f.y};
            Button* reached = ButtonAt(ui, point);
            EXPECT_EQ(reached, button) << name << ": a press at (" << f.x << ", " << f.y << ") of it reaches "
                                       << (reached ? PathOf(reached->Object()) : std::string("nothing"));
        }
        if (const auto fault = Unbound(*button)) ADD_FAILURE() << name << " " << *fault;
    }
    return seen;
}

class EveryButton : public ::testing::TestWithParam<Size> {
protected:
    std::string Tag() const { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }
};

// The main menu and what opens from it.
TEST_P(EveryButton, MenuPanelsAnswerATapAtTheirCentre) {
    const Size size = GetParam();
    struct Case {
        const char* panel;
        std::function<void(UIManager&)> open;
        std::function<SceneObject*(UIManager&)> panelOf;
        int least; // buttons that must be there
    };
    const Case cases[] = {
        {"start panel", [](UIManager&) {}, [](UIManager& ui) { return ui.startPanel.Get(); }, 5},
        {"settings", [](UIManager& ui) { ui.OnSettings(); }, [](UIManager& ui) { return ui.settingsPanel.Get(); }, 5},
        {"settings' debug panel",
         [](UIManager& ui) {
             ui.OnSettings();
             if (auto* settings = ui.settingsPanel ? ui.settingsPanel->GetComponent<UISettingsPanel>() : nullptr) {
                 settings->OnCM();
             }
         },
         [](UIManager& ui) {
             auto* settings = ui.settingsPanel ? ui.settingsPanel->GetComponent<UISettingsPanel>() : nullptr;
             return settings ? settings->debugPanel.Get() : nullptr;
         },
         3},
        {"shop", [](UIManager& ui) { ui.OnShop(); }, [](UIManager& ui) { return ui.shopPanel.Get(); }, 4},
        {"skins", [](UIManager& ui) { ui.OnSkins(); }, [](UIManager& ui) { return ui.skinsPanel.Get(); }, 11},
        {"level selection", [](UIManager& ui) { ui.ShowLevelsPanel(); },
         [](UIManager& ui) { return ui.levelsPanel.Get(); }, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        test::TempDataDir data("buttons-menu-" + Tag());
        Game game(data, size, false);
        game.Run(0.5);
        c.open(game.UI());
        game.Run(1.0);
        EXPECT_GE(CheckButtons(game, size, c.panel, c.panelOf(game.UI())), c.least) << c.panel;
    }
}

// The shop's confirm box, which a store that asks the player opens over the card.
TEST_P(EveryButton, ShopConfirmAnswersATapAtItsCentre) {
    const Size size = GetParam();
    test::TempDataDir data("buttons-confirm-" + Tag());
    Game game(data, size, false, "ask");
    game.Run(0.5);
    game.UI().OnShop();
    game.Run(0.5);
    auto* shop = game.UI().shopPanel ? game.UI().shopPanel->GetComponent<UIShopPanel>() : nullptr;
    ASSERT_NE(shop, nullptr);
    shop->OnBuyNoAds();
    game.Run(0.5);
    ASSERT_TRUE(shop->confirm && shop->confirm->IsActiveInHierarchy());
    EXPECT_EQ(CheckButtons(game, size, "shop's confirm", shop->confirm.Get()), 2);
}

// In play, on the result card with the wheel open and after it closed.
TEST_P(EveryButton, PlayPanelsAnswerATapAtTheirCentre) {
    const Size size = GetParam();
    test::TempDataDir data("buttons-play-" + Tag());
    Game game(data, size, true);
    game.Run(1.0);
    EXPECT_GE(CheckButtons(game, size, "in-game panel", game.UI().inGamePanel.Get()), 4);

    // One star: the extra-star row shows too.
    Prefs::SetInt("currentScore", 1);
    game.UI().ShowWinPanel();
    game.Run(2.0);
    EXPECT_GE(CheckButtons(game, size, "result card, wheel open", game.UI().winPanel.Get()), 4);
    auto* card = game.UI().winPanel ? game.UI().winPanel->GetComponent<UIWinPanel>() : nullptr;
    ASSERT_NE(card, nullptr);
    card->OnWheelNoThanks();
    game.Run(0.5);
    EXPECT_GE(CheckButtons(game, size, "result card, wheel closed", game.UI().winPanel.Get()), 4);
}

// A hint: the level replays as a demonstration with its own two buttons.
TEST_P(EveryButton, HintPanelAnswersATapAtItsCentre) {
    const Size size = GetParam();
    test::TempDataDir data("buttons-hint-" + Tag());
    Game game(data, size, true);
    game.Run(0.5);
    game.UI().OnTip();
    game.Run(2.0);
    EXPECT_GE(CheckButtons(game, size, "hint", game.UI().hintPanel.Get()), 2);
}

INSTANTIATE_TEST_SUITE_P(Portrait, EveryButton,
                         ::testing::Values(Size{600, 800}, Size{540, 960}, Size{432, 936}, Size{400, 900}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

} // namespace
} // namespace vexa
