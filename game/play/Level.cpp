#include "game/play/Level.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

// The stars bar divides by the marks and subtracts shot counts from them; the pauses are waits.
VEXA_REGISTER_COMPONENT(Level, VEXA_FIELD_RANGE(delayMin, 0, 600), VEXA_FIELD_RANGE(delayMax, 0, 600),
                        VEXA_FIELD_RANGE(starsMarks, 0, Level::kMaxStarsMark), VEXA_FIELD(styleId));

} // namespace vexa
