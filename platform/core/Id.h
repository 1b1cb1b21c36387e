#pragma once

#include "platform/core/Handle.h"

namespace vexa {

// Names a scene object or component through the scene's handle table (see Handles).
using ObjectId = Handle;

} // namespace vexa
