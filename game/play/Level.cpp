#include "game/play/Level.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

VEXA_REGISTER_COMPONENT(Level, VEXA_FIELD(delayMin), VEXA_FIELD(delayMax), VEXA_FIELD(starsMarks), VEXA_FIELD(styleId));

} // namespace vexa
