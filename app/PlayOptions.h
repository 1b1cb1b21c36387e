#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vexa::app {

// What `vexa [options]` was asked to do (see docs of the command line).
struct PlayOptions {
    bool headless = false;
    std::optional<std::uint64_t> seed;
    double maxSeconds = 120;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::string logLevel = "info";
};

// Runs the game with these options; returns the process exit status.
int RunPlay(const PlayOptions& options);

// The data folder: --data-dir, else $XDG_DATA_HOME/vexa, else ~/.local/share/vexa.
std::filesystem::path ResolveDataDir(const std::filesystem::path& requested);
// The assets folder: --assets, else beside the executable, else the source tree's.
std::filesystem::path ResolveAssetsDir(const std::filesystem::path& requested);

} // namespace vexa::app
