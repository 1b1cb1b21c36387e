/*
 * Registers the breakable marker as a component, with no fields listed.
 */
#include "game/objects/Breakable.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

VEXA_REGISTER_COMPONENT(Breakable);

} // namespace vexa
