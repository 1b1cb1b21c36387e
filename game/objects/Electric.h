#pragma once

#include "game/objects/LevelObject.h"

namespace vexa {

// An electrified ball of a built level.
// Its kind is always ObjType::ElectricBall, whatever the scene data wrote.
class Electric final : public LevelObject {
public:
    Electric() { objType = ObjType::ElectricBall; }

    void Awake() override { objType = ObjType::ElectricBall; }
};

} // namespace vexa
