#include "platform/physics2d/FixedJoint2D.h"

namespace vexa {} // namespace vexa
