// What the page may ask of the running game (app/web/page.html): the browser's back button, a
// snapshot of the game's state for the page's tests, and the autoplay player's hand.
#include "app/GameBoot.h"
#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelManager.h"
#include "game/ui/UIManager.h"
#include "platform/automation/Summary.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Screen.h"

#include <emscripten.h>

#include <map>
#include <string>
#include <vector>

using namespace vexa;

extern "C" {

// The browser's back button is the game's back key.
EMSCRIPTEN_KEEPALIVE void vexa_web_back() { Input::InjectBackKey(); }

// The saved progress, the level's state and the fingers as JSON (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* vexa_web_state() {
    static std::string text;
    Summary state;
    state.Set("level", GlobalManager::GetCurrentLevel());
    state.Set("coins", Prefs::GetInt("coins"));
    state.Set("timeBetweenAds", Prefs::GetInt("config_timeBetweenAds"));
    LevelManager* controller = LevelManager::Instance();
    const char* outcome = "none";
    if (controller && controller->IsWon()) outcome = "won";
    if (controller && controller->IsLost()) outcome = "lost";
    state.Set("outcome", outcome);
    state.Set("stars", controller && controller->IsWon() ? controller->Stars() : 0);
    std::vector<std::map<std::string, std::string>> analytics;
    if (Services* services = Engine::Exists() ? Services::Find(Engine::Get()) : nullptr) {
        for (const ProgressionEvent& event : services->GetAnalytics().Events()) {
            analytics.push_back(
                {{"status", std::string(ProgressionStatusName(event.status))}, {"progression", event.progression}});
        }
    }
    state.Set("analytics", analytics);
    std::vector<std::string> panels;
    if (UIManager* ui = controller ? controller->GetComponent<UIManager>() : nullptr) panels = ui->ActivePanels();
    state.Set("activePanels", panels);
    state.Set("seconds", controller ? controller->GetEngine().Clock().unscaledTime : 0.0);
    const Renderer* renderer = controller ? Renderer::Find(controller->GetEngine()) : nullptr;
    state.Set("drawCalls", renderer ? renderer->LastFrameStats().drawCalls : 0);
    // The fingers as the game read them this frame; the pointer in screen pixels from the top left.
    const Vector3 pointer = Input::MousePosition();
    state.Set("input", std::map<std::string, int>{
                           {"touches", Input::TouchCount()},
                           {"held", Input::GetMouseButton(0) ? 1 : 0},
                           {"x", static_cast<int>(pointer.x)},
                           {"y", Screen::Height() - static_cast<int>(pointer.y)},
                       });
    text = state.Text();
    return text.c_str();
}

// Where an active interface object is, for a test's finger: {"x", "y"} of its centre in screen
// pixels from the top left, with the screen's size; {} when no active object has that scene path.
EMSCRIPTEN_KEEPALIVE const char* vexa_web_locate(const char* path) {
    static std::string text;
    LevelManager* controller = LevelManager::Instance();
    SceneObject* object = controller ? controller->GetEngine().GetScene().FindByPath(path) : nullptr;
    auto* rect = object && object->IsActiveInHierarchy() ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) return "{}";
    const Vector2 centre = rect->ScreenRect().Center();
    Summary place;
    place.Set("x", static_cast<double>(centre.x));
    place.Set("y", static_cast<double>(Screen::Height()) - static_cast<double>(centre.y));
    place.Set("width", Screen::Width());
    place.Set("height", Screen::Height());
    text = place.Text();
    return text.c_str();
}

// Hands the finger to the autoplay player (once): it steers the level being played, or starts one.
EMSCRIPTEN_KEEPALIVE int vexa_web_autoplay() {
    LevelManager* controller = LevelManager::Instance();
    if (!controller) return 0;
    static bool added = false;
    if (!added) app::GameBoot::AddAutoPlayer(controller->GetEngine());
    added = true;
    return 1;
}

} // extern "C"
