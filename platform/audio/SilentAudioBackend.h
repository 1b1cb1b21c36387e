#pragma once

#include "platform/audio/AudioBackend.h"

namespace vexa {

// No sound at all (headless runs, machines without a sound device). Sources still play for their
// clips' length of game clock.
class SilentAudioBackend final : public AudioBackend {
public:
    bool IsSilent() const override { return true; }
    Voice Play(const AudioClip&, bool, float) override { return {}; }
    void Stop(Voice) override {}
    void SetVolume(Voice, float) override {}
    void StopAll() override {}
};

} // namespace vexa
