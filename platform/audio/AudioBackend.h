#pragma once

#include <cstdint>

namespace vexa {

class AudioClip;

// Where sound goes: the sound card through the mixer in windowed runs, nowhere headless. The
// game never asks the backend whether something still plays (the mixer finishes sounds on its own
// thread); sources keep that on the game clock.
class AudioBackend {
public:
    struct Voice {
        int channel = -1;
        std::uint64_t generation = 0;
        explicit operator bool() const { return channel >= 0; }
    };

    virtual ~AudioBackend() = default;
    virtual bool IsSilent() const = 0;
    // Starts `clip` from its first sample; volume 0..1.
    virtual Voice Play(const AudioClip& clip, bool loop, float volume) = 0;
    // Ends the voice if it is still the one on its channel.
    virtual void Stop(Voice voice) = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    virtual void StopAll() = 0;
};

} // namespace vexa
