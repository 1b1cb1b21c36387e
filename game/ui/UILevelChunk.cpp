/*
 * Fills one page of the level selection from the button already lying in it. Init clones that
 * button once per level, gives each clone its saved result and a click handler, dresses the page
 * for its chapter, then discards the original and lays out the grid. A click goes through
 * ChooseLevel to the UIManager beside the level controller of that moment; if either is missing,
 * the click does nothing.
 */
#include "game/ui/UILevelChunk.h"

#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelData.h"
#include "game/play/LevelManager.h"
#include "game/ui/UIButtonLevel.h"
#include "game/ui/UIGridLayout.h"
#include "game/ui/UIManager.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace vexa {

namespace {

void ChooseLevel(int level) {
    LevelManager* controller = GlobalManager::levelManager.Get();
    if (UIManager* ui = controller ? controller->GetComponent<UIManager>() : nullptr) ui->OnChooseLevel(level);
}

} // namespace

void UILevelChunk::Init(int startIndex, int length, const std::string& results) {
    UIButtonLevel* buttonTemplate = Object().GetComponentInChildren<UIButtonLevel>(true);
    if (!buttonTemplate) return;
    SceneObject& templateObject = buttonTemplate->Object();
    Transform* parent = templateObject.GetTransform().Parent();
    // Integer division turns the page's first index into a chapter counted from 0: an index of
    // twice levelsPerChunk gives chapter 2.
    const int chapter = startIndex / LevelData::levelsPerChunk;
    for (int levelIndex = 1; levelIndex <= length; ++levelIndex) {
        // levelIndex counts within the page and level across the game: startIndex 20 and
        // levelIndex 3 give level 23. The button is set up with 3, but its result is looked up
        // with 23.
        const int level = startIndex + levelIndex;
        SceneObject* copy = Instantiate(templateObject, parent ? &parent->Object() : nullptr);
        copy->SetName(templateObject.Name() + std::to_string(levelIndex));
        if (auto* levelButton = copy->GetComponent<UIButtonLevel>()) {
            levelButton->Init(levelIndex, GlobalManager::GetLevelResults(results, level));
        }
        // The level number is captured by value, so the handler keeps its own after the loop moves
        // on.
        if (auto* button = copy->GetComponent<Button>()) button->onClick.AddListener([level] { ChooseLevel(level); });
    }
    // A page with no levels keeps the background and title the scene gave it.
    if (length > 0) {
        if (Image* background = bg.Get()) {
            // Five styles take turns: chapter 7 uses LevelStyle2, as chapter 2 does.
            const std::string path = "LevelStyle" + std::to_string(chapter % 5) + "/Background";
            SceneObject* style = Resources::LoadTemplate(path);
            SpriteRenderer* renderer = style ? style->GetComponentInChildren<SpriteRenderer>(true) : nullptr;
            if (renderer) {
                background->sprite = renderer->sprite;
            } else {
                Log::Error("level selection: no sprite renderer in the background template \"" + path + "\"");
            }
        }
        if (Text* caption = title.Get()) caption->SetText(LevelData::GetTitle(chapter));
    }
    // Out of the grid first, so the layout never counts it while it waits for destruction.
    if (Transform* pageParent = Object().GetTransform().Parent(); pageParent && pageParent->Parent()) {
        templateObject.GetTransform().SetParent(pageParent->Parent(), false);
    }
    Destroy(&templateObject);
    // The page may be built in the frame it is first drawn, before its grid's own LateUpdate.
    if (parent) {
        if (auto* grid = parent->Object().GetComponent<UIGridLayout>()) grid->Arrange();
    }
}

VEXA_REGISTER_COMPONENT(UILevelChunk, VEXA_FIELD(bg), VEXA_FIELD(title));

} // namespace vexa
