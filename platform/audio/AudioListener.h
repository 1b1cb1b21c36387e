#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// The ears of the game (on the main camera). Its master volume scales every sound, for the whole
// run of the application: it survives scene loads.
class AudioListener final : public Behaviour {
public:
    // 0 (silent) to 1.
    static float Volume();
    static void SetVolume(float volume);
};

} // namespace vexa
