#pragma once

#include "game/objects/Breakable.h"

namespace vexa {

// Marks spikes: deadly to the character on touch, and breakable like any breakable.
class Spikes final : public Breakable {};

} // namespace vexa
