#pragma once

#include "game/objects/LevelObject.h"

namespace vexa {

// The player's shield face: bullets that meet its collider turn back. Reflect gives the haptic
// pulse and the shield's wobble.
class Reflector : public LevelObject {
public:
    // Called by a bullet that reflects off this shield while the character lives.
    void Reflect();
};

} // namespace vexa
