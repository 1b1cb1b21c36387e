/*
 * Fits the level pages to the screen and builds them late. Awake sets the view's scale, and Start
 * lowers it for a notch, so Awake has to come first. Start also takes a snapshot of the results
 * and starts the routine that hides the view until the end of the frame. From then on LateUpdate
 * waits for the view to be active and has the pages built once.
 */
#include "game/ui/UILevelsPanel.h"

#include "game/play/GlobalManager.h"
#include "game/play/LevelData.h"
#include "game/screen/IphoneXTopFitter.h"
#include "game/ui/UILevelChunk.h"
#include "game/ui/UIManager.h"
#include "platform/core/Log.h"
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PageView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <string>

namespace vexa {

// Linear in the aspect ratio: 1080 x 1920 has a ratio of 1.778 and gives about 1.19, while a
// screen taller than 2.165 gives less than 1. A width of zero or less returns 1 instead of
// dividing by it.
float UILevelsPanel::FitScale(float width, float height) {
    if (width <= 0) return 1;
    return (2.165f - height / width) * 0.5f + 1;
}

void UILevelsPanel::Awake() {
    PageView* view = scrollView.Get();
    if (!view) return;
    const Vector2 screen = UISystem::ScreenSize();
    float s = FitScale(screen.x, screen.y);
    if (maxScale > 0) s = std::min(s, maxScale);
    view->Object().GetTransform().SetLocalScale({s, s, s});
}

void UILevelsPanel::Start() {
    ClearTheInset();
    results = GlobalManager::ReadLevelResults();
    lastLevel = GlobalManager::lastLevel;
    started = true;
    // The chapter template is a page until the pages are built: it is never shown.
    if (UILevelChunk* pageTemplate = Object().GetComponentInChildren<UILevelChunk>(true))
        pageTemplate->Object().SetActive(false);
    StartRoutine("CreateChunks", CreateChunks());
}

void UILevelsPanel::LateUpdate() {
    // Before Start has run, lastLevel is still 0: building then would make no pages, and the built
    // flag would rule out a second try.
    if (built || !started) return;
    const PageView* view = scrollView.Get();
    if (view && view->Object().IsActiveInHierarchy()) BuildPages();
}

void UILevelsPanel::ClearTheInset() {
    PageView* view = scrollView.Get();
    const Canvas* canvas = GetComponentInParent<Canvas>();
    if (!view || !canvas || canvas->ScaleFactor() <= 0) return;
    auto* rect = view->GetComponent<RectTransform>();
    // Pixels become canvas units here, to match sizeDelta.
    const float inset = IphoneXTopFitter::InsetPixels() / canvas->ScaleFactor();
    if (!rect || inset <= 0 || rect->sizeDelta.y <= 0) return;
    // Same bottom edge, the top lower by the inset: the view shrinks by that much and its centre
    // goes down by half of it.
    Transform& t = view->GetTransform();
    // An inset of 60 on a view 1200 high takes 0.05 off the scale, which is 60 units of scaled
    // height. The floor of 0.1 keeps a large inset from turning the scale to zero or below.
    const float s = std::max(0.1f, t.LocalScale().x - inset / rect->sizeDelta.y);
    t.SetLocalScale({s, s, s});
    rect->SetAnchoredPosition(rect->AnchoredPosition() - Vector2{0, inset * 0.5f});
}

Routine UILevelsPanel::CreateChunks() {
    PageView* view = scrollView.Get();
    if (!view) co_return;
    // Zero alpha is set at once, so the later fade, which starts from the current alpha, begins at
    // invisible.
    for (Button* pageButton : {view->previousButton.Get(), view->nextButton.Get()}) {
        if (pageButton) UIManager::FadeGO(&pageButton->Object(), 0, 0);
    }
    view->Object().SetActive(false);

    co_await EndOfFrame();

    // The view may have gone with its scene in the meantime.
    view = scrollView.Get();
    if (!view) co_return;
    view->Object().SetActive(true);
    for (Button* pageButton : {view->previousButton.Get(), view->nextButton.Get()}) {
        if (pageButton) UIManager::FadeGO(&pageButton->Object(), 1, kButtonsFadeSeconds);
    }
}

void UILevelsPanel::BuildPages() {
    if (built) return;
    // Set before the checks below, so a missing view or template is not searched for again in each
    // frame.
    built = true;
    PageView* view = scrollView.Get();
    UILevelChunk* pageTemplate = Object().GetComponentInChildren<UILevelChunk>(true);
    if (!view || !pageTemplate) return;
    SceneObject& templateObject = pageTemplate->Object();
    templateObject.SetActive(false);
    Log::Info("?????????? " + std::to_string(lastLevel));
    const int perChunk = LevelData::levelsPerChunk;
    // With 20 levels per chapter and a lastLevel of 45, the pages start at 0, 20 and 40, and the
    // last one gets 5 buttons.
    for (int startIndex = 0; startIndex < lastLevel; startIndex += perChunk) {
        SceneObject* page = view->AppendCopy(templateObject);
        page->SetName(templateObject.Name() + std::to_string(startIndex / perChunk + 1));
        page->SetActive(true);
        if (auto* chunk = page->GetComponent<UILevelChunk>())
            chunk->Init(startIndex, std::min(perChunk, lastLevel - startIndex), results);
    }
    // The template is the first page, and it leaves only after the copies have been made from it.
    view->RemoveAt(0);
    Destroy(&templateObject);
}

VEXA_REGISTER_COMPONENT(UILevelsPanel, VEXA_FIELD(scrollView), VEXA_FIELD(maxScale));

} // namespace vexa
