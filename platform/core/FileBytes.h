#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vexa {

// A whole file's bytes, read in large blocks (reading them one by one through a stream iterator
// costs several instructions a byte, which showed at start with the sounds and pictures).
struct FileBytes {
    // Empty when the file cannot be opened or a read fails.
    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& file);
};

} // namespace vexa
