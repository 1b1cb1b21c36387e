#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// The skins panel. The panel flow needs to know whether it was opened over the result screen, so
// that closing it goes back there.
class UISkinsPanel : public Behaviour {
public:
    bool returnToWinScreen = false;
};

} // namespace vexa
