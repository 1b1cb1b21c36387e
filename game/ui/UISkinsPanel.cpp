#include "game/ui/UISkinsPanel.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

VEXA_REGISTER_COMPONENT(UISkinsPanel, VEXA_FIELD(returnToWinScreen));

} // namespace vexa
