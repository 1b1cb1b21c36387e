#pragma once

#include "platform/audio/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vexa {

// Sound through SDL2_mixer: one mixer channel per playing voice, channels added when all are busy.
class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the sound device; null (and a log line) when there is none.
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;

    bool IsSilent() const override { return false; }
    Voice Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    void StopAll() override;

private:
    MixerAudioBackend() = default;
    struct Chunk;
    Chunk* ChunkFor(const AudioClip& clip);
    bool Owns(Voice voice) const;

    std::unordered_map<std::uint64_t, std::unique_ptr<Chunk>> chunks; // by clip serial
    std::vector<std::uint64_t> channelGeneration;
    std::uint64_t nextGeneration = 1;
    int deviceFrequency = 0;
    std::uint16_t deviceFormat = 0;
    int deviceChannels = 0;
};

} // namespace vexa
