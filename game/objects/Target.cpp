/*
 * Registers the character's standing place with LevelObject as its base.
 */
#include "game/objects/Target.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

VEXA_REGISTER_COMPONENT(Target, VEXA_BASE(LevelObject));

} // namespace vexa
