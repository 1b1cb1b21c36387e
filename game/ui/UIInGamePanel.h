#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>

namespace vexa {

class Text;

// The in-game panel's caption: the chapter and the level's place in it, set once per scene load.
class UIInGamePanel : public Behaviour {
public:
    Ref<Text> textLevel;

    void Start() override;

    // "Level 2 | 1" for level number 21 (chapters of twenty, both counted from 1).
    static std::string Caption(int level);
};

} // namespace vexa
