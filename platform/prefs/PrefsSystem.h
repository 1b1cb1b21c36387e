#pragma once

#include "platform/scene/EngineSystem.h"

namespace vexa {

class Engine;

// Saves that met another program's lock on the preferences file are retried here, once a frame
// after everything else, so that no frame ever waits for the lock.
class PrefsSystem final : public EngineSystem {
public:
    // After the renderer's picture and the sound, last in the frame.
    static constexpr int kSystemOrder = 900;

    // The engine's system, added at kSystemOrder when it has none yet.
    static PrefsSystem& Install(Engine& engine);
    // The engine's system; null when it has none.
    static PrefsSystem* Find(const Engine& engine);

    void EndFrame() override;
};

} // namespace vexa
