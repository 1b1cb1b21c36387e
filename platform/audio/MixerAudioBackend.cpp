/*
 * Plays clips through SDL_mixer channels. Open loads the library, starts SDL audio and the device,
 * and records the format the mixer reports. Play has ChunkFor convert the clip to that format,
 * starts it on a free channel and stamps the channel with a new generation number. Stop and
 * SetVolume compare the voice's stamp with the channel's, so a voice whose channel has been reused
 * cannot touch the newer sound.
 */
#include "platform/audio/MixerAudioBackend.h"

#include "platform/audio/AlsaMessages.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/MixerLibrary.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

namespace vexa {

namespace {
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

// Only called once Open has found the library.
const MixerLibrary& Mix() { return *MixerLibrary::Get(); }

// Rounds to the nearest step from 0 to 128: 0.5 gives 64, 0.3 gives 38.
int MixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
} // namespace

// A clip converted to the device's format. The chunk points into `bytes`, so it is freed first.
struct MixerAudioBackend::Chunk {
    std::vector<std::uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix().FreeChunk(chunk);
    }
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    const char* why = "";
    if (!MixerLibrary::Get(&why)) {
        Log::Warn(std::string("audio: no sound (cannot load the mixer library: ") + why + ")");
        return nullptr;
    }
    AlsaMessages::ToDebugLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn(std::string("audio: no sound (") + SDL_GetError() + ")");
        return nullptr;
    }
    if (Mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warn(std::string("audio: no sound device (") + SDL_GetError() + ")");
        // No backend exists yet whose destructor would clean up, so the subsystem started above is
        // closed by hand.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    // The device may not run at the rate asked for, so conversion uses what the mixer reports.
    Mix().QuerySpec(&backend->deviceFrequency, &backend->deviceFormat, &backend->deviceChannels);
    Mix().AllocateChannels(kInitialChannels);
    backend->channelGeneration.assign(kInitialChannels, 0);
    Log::Info("audio: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ", " +
              std::to_string(backend->deviceFrequency) + " Hz, " + std::to_string(backend->deviceChannels) +
              " channels");
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // The order matters: halted channels no longer read the chunks' bytes, and the chunks are
    // freed while the mixer is still open.
    Mix().HaltChannel(-1);
    chunks.clear();
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudioBackend::Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
    // A clip is converted on its first play and kept until the backend goes. Failures are not
    // kept, so the next play tries again.
    auto it = chunks.find(clip.Serial());
    if (it != chunks.end()) return it->second.get();
    auto chunk = std::make_unique<Chunk>();
    SDL_AudioCVT cvt{};
    int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()), clip.Frequency(),
                                  deviceFormat, static_cast<Uint8>(deviceChannels), deviceFrequency);
    if (built < 0) {
        Log::Error("audio: cannot convert clip " + clip.Name() + ": " + SDL_GetError());
        return nullptr;
    }
    std::size_t length = clip.Samples().size() * sizeof(std::int16_t);
    chunk->bytes.resize(length * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(chunk->bytes.data(), clip.Samples().data(), length);
    std::size_t converted = length;
    if (built == 1) {
        cvt.buf = chunk->bytes.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) < 0) {
            Log::Error("audio: cannot convert clip " + clip.Name() + ": " + SDL_GetError());
            return nullptr;
        }
        converted = static_cast<std::size_t>(cvt.len_cvt);
    }
    // Shrinks before the mixer sees the buffer: QuickLoad_RAW keeps the pointer and copies
    // nothing, so bytes must not be resized afterwards.
    chunk->bytes.resize(converted);
    chunk->chunk = Mix().QuickLoad_RAW(chunk->bytes.data(), static_cast<Uint32>(converted));
    if (!chunk->chunk) {
        Log::Error("audio: cannot load clip " + clip.Name() + ": " + SDL_GetError());
        return nullptr;
    }
    return chunks.emplace(clip.Serial(), std::move(chunk)).first->second.get();
}

AudioBackend::Voice MixerAudioBackend::Play(const AudioClip& clip, bool loop, float volume) {
    Chunk* chunk = ChunkFor(clip);
    if (!chunk || clip.Frames() == 0) return {};
    int channel = Mix().PlayChannelTimed(-1, chunk->chunk, loop ? -1 : 0, -1);
    // With no channel free, the count doubles from 16 up to 256 and the clip is tried once more;
    // at the limit the caller gets an empty voice.
    if (channel < 0) {
        int count = static_cast<int>(channelGeneration.size());
        if (count >= kMaxChannels) return {};
        count = std::min(kMaxChannels, count * 2);
        Mix().AllocateChannels(count);
        channelGeneration.resize(static_cast<std::size_t>(count), 0);
        channel = Mix().PlayChannelTimed(-1, chunk->chunk, loop ? -1 : 0, -1);
        if (channel < 0) return {};
    }
    // A channel keeps the volume of its last sound, so each start sets it.
    Mix().Volume(channel, MixerVolume(volume));
    auto index = static_cast<std::size_t>(channel);
    if (index >= channelGeneration.size()) channelGeneration.resize(index + 1, 0);
    channelGeneration[index] = nextGeneration++;
    return Voice{channel, channelGeneration[index]};
}

bool MixerAudioBackend::Owns(Voice voice) const {
    // A voice {3, 7} stops matching once channel 3 is stamped 9 by a later Play, or 0 by Stop.
    return voice.channel >= 0 && static_cast<std::size_t>(voice.channel) < channelGeneration.size() &&
           channelGeneration[static_cast<std::size_t>(voice.channel)] == voice.generation;
}

void MixerAudioBackend::Stop(Voice voice) {
    if (!Owns(voice)) return;
    Mix().HaltChannel(voice.channel);
    // Stamps begin at 1, so 0 matches no voice that Play handed out.
    channelGeneration[static_cast<std::size_t>(voice.channel)] = 0;
}

void MixerAudioBackend::SetVolume(Voice voice, float volume) {
    if (Owns(voice)) Mix().Volume(voice.channel, MixerVolume(volume));
}

void MixerAudioBackend::StopAll() {
    Mix().HaltChannel(-1);
    std::fill(channelGeneration.begin(), channelGeneration.end(), 0);
}

} // namespace vexa
