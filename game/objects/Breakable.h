#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// Marks an object that a bullet striking it destroys.
class Breakable : public Behaviour {};

} // namespace vexa
