/*
 * Turns WAV data into 16-bit samples held in memory. Loading a file reads it whole and hands the
 * bytes to the decoder, which lets SDL parse them, converts the sample format when needed and
 * keeps the file's own rate and channel count. Failures come back as null with a reason in the
 * error string.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vexa {

namespace {
// Starts at 1 and is atomic, so clips built on different threads still get distinct serials.
std::atomic<std::uint64_t> nextSerial{1};
}

AudioClip::AudioClip(std::string n, int f, int c, std::vector<std::int16_t> s)
    : name(std::move(n)), frequency(f), channels(c), samples(std::move(s)), serial(nextSerial++) {}

float AudioClip::Length() const {
    if (frequency <= 0) return 0;
    return static_cast<float>(static_cast<double>(Frames()) / frequency);
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name,
                                                std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw whether or not the load succeeds, so neither path frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        error = std::string("not a WAV file SDL can read: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt{};
    int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, wav.channels, wav.freq);
    if (built < 0) {
        error = std::string("unsupported sample format: ") + SDL_GetError();
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place and may grow the data on the way, so the buffer is len_mult times the
    // source length. 8-bit input doubles: 1000 bytes become 2000.
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(converted.data(), buffer, length);
    SDL_FreeWAV(buffer);
    std::size_t convertedBytes = length;
    // Only a return of 1 asks for conversion; on 0 the bytes are already 16-bit and pass through.
    if (built == 1) {
        cvt.buf = converted.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) < 0) {
            error = std::string("sample conversion failed: ") + SDL_GetError();
            return nullptr;
        }
        convertedBytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    std::vector<std::int16_t> samples(convertedBytes / sizeof(std::int16_t));
    std::memcpy(samples.data(), converted.data(), samples.size() * sizeof(std::int16_t));
    return std::make_shared<AudioClip>(name, wav.freq, wav.channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeWav(bytes, file.stem().string(), error);
}

} // namespace vexa
