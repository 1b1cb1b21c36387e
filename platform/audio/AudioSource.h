#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/scene/Component.h"

#include <memory>

namespace vexa {

class AudioClip;

// Plays a clip on a scene object. A source is busy from Play until its clip's length of game clock
// (the clock's unscaled seconds: sound runs on while the game is paused) has gone by, or until
// Stop; a looping source until Stop. The sound card's own progress never decides it, so windowed
// and headless runs agree.
class AudioSource final : public Behaviour {
public:
    AudioSource() = default;
    // A copy (an instantiated template) takes the settings, not the sound playing on the original.
    AudioSource(const AudioSource& other);

    std::shared_ptr<AudioClip> clip;
    float volume = 1; // 0..1, times the listener's master volume
    bool loop = false;
    bool playOnAwake = true; // plays the clip when the source is first enabled
    bool mute = false;

    // Starts the clip from its beginning, cutting off what this source was playing.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip (0 when not playing).
    float Time() const;

    // The audio system's pass: ends a finished voice and follows the volumes.
    void Advance(AudioBackend& backend, float masterVolume);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    double Now() const;

    bool playing = false;
    bool playedOnAwake = false;
    double startTime = 0;
    float length = 0;
    AudioBackend::Voice voice;
    float appliedVolume = -1;
};

} // namespace vexa
