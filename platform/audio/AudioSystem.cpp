/*
 * Owns the sound backend and a list of the sources that are playing. AudioSource::Play adds its
 * source through Track; each Render hands the backend and the current master volume to the listed
 * sources, then drops those that have ended or no longer exist.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/data/Resources.h"
#include "platform/scene/Engine.h"

#include <algorithm>

namespace vexa {

AudioSystem::AudioSystem(Engine& e, bool silent) : engine(&e) {
    RegisterLoaders();
    if (!silent && !e.Options().headless) backend = MixerAudioBackend::Open();
    // Also taken when Open fails, so backend is never null and its users need no check.
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
}

AudioSystem::~AudioSystem() {
    for (const auto& source : tracked) {
        if (AudioSource* s = source.Get()) s->Stop();
    }
}

AudioSystem& AudioSystem::Install(Engine& e, bool silent) { return e.InstallSystem<AudioSystem>(e, silent); }

AudioSystem* AudioSystem::Find(const Engine& e) { return e.FindSystem<AudioSystem>(); }

void AudioSystem::RegisterLoaders() {
    if (Resources::FindLoader(typeid(AudioClip))) return;
    Resources::RegisterLoader<AudioClip>("audio clip", {".wav"},
                                         [](const std::filesystem::path& file, std::string& error) {
                                             return AudioClip::LoadWav(file, error);
                                         });
}

namespace {
// Clips load through Resources from the start, with or without an audio system (tests, tools).
[[maybe_unused]] const bool loadersRegistered = (AudioSystem::RegisterLoaders(), true);
} // namespace

void AudioSystem::Track(AudioSource& source) {
    // A source restarted before it was dropped is still listed; a second entry would advance it
    // twice a frame.
    for (const auto& s : tracked) {
        if (s.Get() == &source) return;
    }
    tracked.emplace_back(&source);
}

void AudioSystem::Render() {
    float master = AudioListener::Volume();
    for (const auto& source : tracked) {
        if (AudioSource* s = source.Get()) s->Advance(*backend, master);
    }
    // Runs after the loop, not inside it, so the list does not change while it is being walked.
    std::erase_if(tracked, [](const Ref<AudioSource>& s) { return !s || !s->IsPlaying(); });
}

} // namespace vexa
