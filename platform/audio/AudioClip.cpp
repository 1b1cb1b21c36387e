/*
 * Turns WAV bytes into clips of interleaved 16-bit samples. LoadWav reads the file and hands its
 * bytes to DecodeWav, which tries ReadPlainWav first and, when that declines, lets SDL parse the
 * bytes and convert the samples. Both routes end in the same constructor, which gives the clip its
 * serial. A refusal by ReadPlainWav is therefore not an error; only an unreadable file or the SDL
 * route fills the error text and gives null.
 */
#include "platform/audio/AudioClip.h"

#include "platform/core/FileBytes.h"

#include <SDL.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <iterator>
#include <optional>

namespace vexa {

namespace {
std::atomic<std::uint64_t> nextSerial{1};

std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t Read16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool TagAt(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

struct PlainWav {
    int frequency = 0;
    int channels = 0;
    // A view into the caller's bytes, not a copy: it must not outlive them.
    std::span<const std::uint8_t> data;
};

// A well-formed file of plain 16-bit little-endian PCM (what the game's own sounds are), whose
// samples SDL would hand back unchanged: read without SDL, so that loading sounds does not open it
// in a run that never plays them. Anything else (another layout, a damaged or unusual file) is
// left to SDL.
std::optional<PlainWav> ReadPlainWav(std::span<const std::uint8_t> b) {
    // DecodeWav copies the samples as raw bytes, which gives the right values only on a
    // little-endian machine.
    if constexpr (std::endian::native != std::endian::little) return std::nullopt;
    // The RIFF size leaves out the first 8 bytes: a 52-byte file must say 44. The length test
    // comes first so that the reads stay in range.
    if (b.size() < 12 || !TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE") || Read32(b, 4) != b.size() - 8) {
        return std::nullopt;
    }
    std::optional<PlainWav> wav;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::size_t size = Read32(b, at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap below
        // zero.
        if (size > b.size() - body) return std::nullopt;
        if (TagAt(b, at, "fmt ")) {
            if (haveFormat || size != 16) return std::nullopt;
            const int channels = Read16(b, body + 2);
            const std::uint32_t rate = Read32(b, body + 4);
            const int blockAlign = Read16(b, body + 12);
            // The fields must agree with each other: 44100 Hz stereo needs blocks of 4 bytes and
            // 176400 bytes a second. The rate limit also keeps that product within 32 bits.
            if (Read16(b, body) != 1 || Read16(b, body + 14) != 16 || channels < 1 || channels > 8 || rate < 1 ||
                rate > 384000 || blockAlign != channels * 2 ||
                Read32(b, body + 8) != rate * std::uint32_t(blockAlign)) {
                return std::nullopt;
            }
            haveFormat = true;
            wav = PlainWav{static_cast<int>(rate), channels, {}};
        } else if (TagAt(b, at, "data")) {
            if (!haveFormat || size == 0 || size % static_cast<std::size_t>(wav->channels * 2) != 0)
                return std::nullopt;
            wav->data = b.subspan(body, size);
            // Data must be the last chunk. After a 16-byte format chunk it starts at 44, so 8
            // bytes of it end a 52-byte file exactly.
            return body + size + (size & 1) == b.size() ? wav : std::nullopt;
        } else {
            return std::nullopt;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}
} // namespace

AudioClip::AudioClip(std::string n, int f, int c, std::vector<std::int16_t> s)
    : name(std::move(n)), frequency(f), channels(c), samples(std::move(s)), serial(nextSerial++) {}

float AudioClip::Length() const {
    if (frequency <= 0) return 0;
    // Divides in double and narrows last: 22050 frames at 44100 Hz give 0.5.
    return static_cast<float>(static_cast<double>(Frames()) / frequency);
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name,
                                                std::string& error) {
    if (const std::optional<PlainWav> plain = ReadPlainWav(bytes)) {
        std::vector<std::int16_t> samples(plain->data.size() / sizeof(std::int16_t));
        std::memcpy(samples.data(), plain->data.data(), plain->data.size());
        return std::make_shared<AudioClip>(name, plain->frequency, plain->channels, std::move(samples));
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw, on failure as well, so no path here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        error = std::string("not a WAV file SDL can read: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt{};
    // Rate and channel count stay as in the file; only the sample format changes. The result is 0
    // when nothing needs converting and 1 when something does.
    int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, wav.channels, wav.freq);
    if (built < 0) {
        error = std::string("unsupported sample format: ") + SDL_GetError();
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place, so the buffer gets len_mult times the input size, enough for the
    // largest intermediate step.
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(converted.data(), buffer, length);
    SDL_FreeWAV(buffer);
    std::size_t convertedBytes = length;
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
    const auto bytes = FileBytes::Read(file);
    if (!bytes) {
        error = "cannot open the file";
        return nullptr;
    }
    return DecodeWav(*bytes, file.stem().string(), error);
}

} // namespace vexa
