#include "game/ui/UIManager.h"

#include "game/play/GlobalManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/ui/Graphic.h"

namespace vexa {

void UIManager::OnPlay() {
    if (startPanel) startPanel->SetActive(false);
    if (inGamePanel) inGamePanel->SetActive(true);
}

void UIManager::ShowWinPanel() {
    if (inGamePanel) inGamePanel->SetActive(false);
    if (winPanel) winPanel->SetActive(true);
    Log::Info("UIManager: result panel");
}

void UIManager::Lose() {
    ++GlobalManager::failsCounter;
    Engine& engine = GetEngine();
    engine.LoadScene(engine.SceneName());
}

void UIManager::FadeGO(SceneObject* go, float alpha, float duration) {
    if (!go) return;
    Tweens& tweens = Engine::Get().GetTweens();
    for (Graphic* graphic : go->GetComponentsInChildren<Graphic>(true)) {
        Ref<Graphic> target = graphic;
        tweens.Value(graphic->Alpha(), alpha, duration, [target](float a) {
                  if (Graphic* g = target.Get()) g->SetAlpha(a);
              })
            .BindTo(graphic->Object().Id());
    }
}

std::vector<std::string> UIManager::ActivePanels() const {
    std::vector<std::string> names;
    const std::pair<const char*, const Ref<SceneObject>*> panels[] = {
        {"startPanel", &startPanel}, {"inGamePanel", &inGamePanel}, {"winPanel", &winPanel}};
    for (const auto& [name, panel] : panels) {
        if (*panel && (*panel)->IsActiveInHierarchy()) names.emplace_back(name);
    }
    return names;
}

VEXA_REGISTER_ENUM(StartCondition, Level, MainMenu, Replay, ChooseLevel, SelectSkin);
VEXA_REGISTER_COMPONENT(UIManager, VEXA_FIELD(startPanel), VEXA_FIELD(inGamePanel), VEXA_FIELD(winPanel));

} // namespace vexa
