#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vexa::test {

// A fresh, empty folder of its own under the temp directory (a data folder, a store's folder),
// removed with everything in it at the end of the scope.
class TempDataDir {
public:
    explicit TempDataDir(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("vexa-test-" + name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder " << pattern;
        path = pattern;
    }
    ~TempDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    // The game's option naming the folder, quoted for the shell.
    std::string Arg() const { return "--data-dir '" + path.string() + "'"; }
    std::filesystem::path path;
};

} // namespace vexa::test
