/*
 * Registers the electrified ball with LevelObject as its base.
 */
#include "game/objects/Electric.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

VEXA_REGISTER_COMPONENT(Electric, VEXA_BASE(LevelObject));

} // namespace vexa
