#pragma once

#include "game/objects/LevelObject.h"

namespace vexa {

// Where the player's character stands in a built level.
// Its kind is always ObjType::Character, whatever the scene data wrote.
class Target final : public LevelObject {
public:
    Target() { objType = ObjType::Character; }

    void Awake() override { objType = ObjType::Character; }
};

} // namespace vexa
