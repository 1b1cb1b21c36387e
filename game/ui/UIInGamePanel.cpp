/*
 * Writes the caption for the current level into the panel's text at start.
 */
#include "game/ui/UIInGamePanel.h"

#include "game/play/GlobalManager.h"
#include "game/play/LevelData.h"
#include "platform/scene/FieldInfo.h"
#include "platform/ui/Text.h"

namespace vexa {

std::string UIInGamePanel::Caption(int level) {
    const int perChapter = LevelData::levelsPerChunk;
    const int chapter = (level - 1) / perChapter + 1;
    // The last level of a chapter leaves remainder 0 and must read as the full length: level 40
    // gives chapter 39 / 20 + 1 = 2, position 20.
    int position = level % perChapter;
    if (position == 0) position = perChapter;
    return "Level " + std::to_string(chapter) + " | " + std::to_string(position);
}

void UIInGamePanel::Start() {
    if (Text* caption = textLevel.Get()) caption->SetText(Caption(GlobalManager::GetCurrentLevel()));
}

VEXA_REGISTER_COMPONENT(UIInGamePanel, VEXA_FIELD(textLevel));

} // namespace vexa
