#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vexa {

// A sound: 16-bit samples at the file's rate and channel count, interleaved. Loaded once and
// shared by every source that plays it.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples);

    // A WAV file (any PCM or float layout SDL reads); null and a reason in `error` when it cannot
    // be read.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name,
                                                std::string& error);

    const std::string& Name() const { return name; }
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }
    // Sample frames (one sample per channel each).
    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    // Seconds.
    float Length() const;
    const std::vector<std::int16_t>& Samples() const { return samples; }
    // Distinguishes clips for the sound backends (never reused in a run).
    std::uint64_t Serial() const { return serial; }

private:
    std::string name;
    int frequency;
    int channels;
    std::vector<std::int16_t> samples;
    std::uint64_t serial;
};

} // namespace vexa
