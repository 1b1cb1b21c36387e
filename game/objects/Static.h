#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// Marks an object of a built level that never moves.
class Static final : public Behaviour {};

} // namespace vexa
