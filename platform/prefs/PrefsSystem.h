#pragma once

#include "platform/scene/EngineSystem.h"

namespace vexa {

// Saves that met another program's lock on the preferences file are retried here, once a frame
// after everything else, so that no frame ever waits for the lock.
class PrefsSystem final : public EngineSystem {
public:
    void EndFrame() override;
};

} // namespace vexa
