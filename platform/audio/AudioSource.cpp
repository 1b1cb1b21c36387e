/*
 * Keeps a source's playing state on the engine clock and mirrors it to the audio backend. Play
 * records the start time and clip length, registers with the audio system and takes a voice; the
 * system then calls Advance, which passes on volume changes and retires the source once its time
 * is up. Without an audio system the timing still runs, only without a voice.
 */
#include "platform/audio/AudioSource.h"

#include "platform/scene/FieldInfo.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"

#include <cmath>

namespace vexa {

// playedOnAwake is left out as well, so a copy with playOnAwake set plays when it is first enabled
// itself.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other), clip(other.clip), volume(other.volume), loop(other.loop), playOnAwake(other.playOnAwake),
      mute(other.mute) {}

double AudioSource::Now() const { return GetEngine().Clock().unscaledTime; }

void AudioSource::Play() {
    AudioSystem* system = AudioSystem::Find(GetEngine());
    if (system && voice) system->Backend().Stop(voice);
    voice = {};
    if (!clip) {
        playing = false;
        return;
    }
    playing = true;
    startTime = Now();
    length = clip->Length();
    float effective = mute ? 0.0f : volume * AudioListener::Volume();
    if (system) {
        system->Track(*this);
        voice = system->Backend().Play(*clip, loop, effective);
    }
    appliedVolume = effective;
}

void AudioSource::Stop() {
    if (voice) {
        if (AudioSystem* system = AudioSystem::Find(GetEngine())) system->Backend().Stop(voice);
    }
    voice = {};
    playing = false;
}

bool AudioSource::IsPlaying() const {
    if (!playing) return false;
    // The clock sums frame times, so 30 frames of 1/60 s may fall a hair short of 0.5 s.
    constexpr double kClockTolerance = 1e-6;
    return loop || Now() - startTime + kClockTolerance < static_cast<double>(length);
}

float AudioSource::Time() const {
    if (!IsPlaying() || length <= 0) return 0;
    double elapsed = Now() - startTime;
    // A loop wraps: 2.5 s after the start, a 1 s clip reads 0.5.
    return static_cast<float>(loop ? std::fmod(elapsed, static_cast<double>(length)) : elapsed);
}

void AudioSource::Advance(AudioBackend& backend, float masterVolume) {
    if (!playing) return;
    if (!IsPlaying()) {
        // The mixer has finished (or is about to finish) on its own; forget the voice so a later
        // Stop cannot reach a sound that now belongs to another source.
        playing = false;
        voice = {};
        return;
    }
    float effective = mute ? 0.0f : volume * masterVolume;
    // Only a change reaches the backend; appliedVolume holds the last value applied.
    if (effective != appliedVolume && voice) {
        backend.SetVolume(voice, effective);
        appliedVolume = effective;
    }
}

void AudioSource::OnEnable() {
    // The flag is set only when there is a clip, so enabling without one leaves the first play to
    // a later enable.
    if (playOnAwake && !playedOnAwake && clip) {
        playedOnAwake = true;
        Play();
    }
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

VEXA_REGISTER_COMPONENT(AudioSource, VEXA_FIELD(clip), VEXA_FIELD(volume), VEXA_FIELD(loop), VEXA_FIELD(playOnAwake),
                        VEXA_FIELD(mute));

} // namespace vexa
