/*
 * Registers the marker for unmoving objects, with no fields listed.
 */
#include "game/objects/Static.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

VEXA_REGISTER_COMPONENT(Static);

} // namespace vexa
