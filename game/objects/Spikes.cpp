/*
 * Registers the spikes marker as a component, with no fields listed.
 */
#include "game/objects/Spikes.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

VEXA_REGISTER_COMPONENT(Spikes);

} // namespace vexa
