#include "platform/core/FileBytes.h"

#include <fstream>

namespace vexa {

std::optional<std::vector<std::uint8_t>> FileBytes::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    // The size, when the file has one, is read in one go; anything past it (a file that grew, a
    // pipe) is read in blocks to its end.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    constexpr std::size_t kBlock = 1 << 16;
    while (in && in.peek() != std::char_traits<char>::eof()) {
        const std::size_t at = bytes.size();
        bytes.resize(at + kBlock);
        in.read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(kBlock));
        bytes.resize(at + static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace vexa
