/*
 * Turns a sound name into a playing audio source. Awake fills the map from the fixed table, so
 * names are unknown until it has run. The one-argument PlaySound chooses a source and hands over
 * to the other, which sets the clip and starts it.
 */
#include "game/play/SfxModule.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

#include <utility>

namespace vexa {

namespace {

// Sound name and the clip's path in the resource store.
constexpr std::pair<const char*, const char*> kClips[] = {
    {"spawnBlob", "bulk1"},
    {"killBlob", "bulk2"},
    {"slugMovement", "slugMovement"},
    {"explosion", "explosion"},
    {"electric", "electric"},
    {"suck", "suck"},
    {"fart", "fart2"},
    {"starArrived", "starArrived3"},
    {"goldStar", "goldStar"},
    {"hitInARow1", "hitInARow1"},
    {"hitInARow2", "hitInARow2"},
    {"hitInARow3", "hitInARow3"},
    {"water", "waterSplash"},
    {"click", "click"},
    {"coin", "coin"},
    {"teleport", "tel"},
};

} // namespace

void SfxModule::Awake() {
    // Clips load through the audio module's loader, whether or not its system has been installed yet.
    AudioSystem::RegisterLoaders();
    // Collected over the whole loop, so several missing clips give one warning.
    std::string missing;
    for (const auto& [name, path] : kClips) {
        std::shared_ptr<AudioClip> clip = Resources::Load<AudioClip>(path);
        if (!clip) missing += (missing.empty() ? "" : ", ") + std::string(path);
        // Stored even when empty: the name stays known, and playing it is silent instead of an
        // error.
        sfxList[name] = std::move(clip);
    }
    if (!missing.empty())
        Log::Warn("SfxModule: these sounds stay silent, no audio clip in the resource store: " + missing);
}

AudioSource* SfxModule::PlaySound(std::string_view clipName) {
    // Checked before a source is looked for, so a wrong name never adds one.
    if (!sfxList.contains(clipName)) return PlaySound(clipName, nullptr); // reports the unknown name
    AudioSource* free = nullptr;
    for (AudioSource* source : Object().GetComponents<AudioSource>()) {
        if (!source->IsPlaying()) {
            free = source;
            break;
        }
    }
    if (!free) free = Object().AddComponent<AudioSource>();
    return PlaySound(clipName, free);
}

AudioSource* SfxModule::PlaySound(std::string_view clipName, AudioSource* aSource) {
    const auto entry = sfxList.find(clipName);
    if (entry == sfxList.end()) {
        Log::Error("SfxModule: there is no sound named \"" + std::string(clipName) + "\"");
        return nullptr;
    }
    // Without a clip the source keeps what it was playing and is still returned, so a result that
    // is not null does not prove the sound started.
    if (aSource && entry->second) {
        aSource->clip = entry->second;
        aSource->Play();
    }
    return aSource;
}

VEXA_REGISTER_COMPONENT(SfxModule);

} // namespace vexa
