/*
 * Writes files of chosen sizes, reads each back whole and compares every byte, then asks for a
 * file that does not exist.
 */
#include "platform/core/FileBytes.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace vexa::test {
namespace {

// Files are read in blocks: sizes around a block's and a missing file are the cases that matter.
TEST(FileBytes, ReadsEveryByteOfFilesOfAnySizeAndRefusesAMissingOne) {
    const TempDataDir folder("filebytes");
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                                   std::size_t{65537}, std::size_t{200003}}) {
        std::vector<std::uint8_t> written(size);
        // The bytes change with their position (0, 221, 187 and so on), so a read that slips by
        // one byte or leaves zeros behind does not compare equal.
        for (std::size_t i = 0; i < size; ++i) written[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
        const auto file = folder.path / ("f" + std::to_string(size));
        // The temporary stream closes the file at the end of this statement, before it is read.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(written.data()), static_cast<std::streamsize>(size));
        const auto read = FileBytes::Read(file);
        ASSERT_TRUE(read) << size;
        EXPECT_EQ(*read, written) << size;
    }
    EXPECT_FALSE(FileBytes::Read(folder.path / "missing"));
}

} // namespace
} // namespace vexa::test
