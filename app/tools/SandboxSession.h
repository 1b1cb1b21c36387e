#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vexa::app {

// What `vexa sandbox FILE [options]` was asked to do.
struct SandboxOptions {
    std::filesystem::path file; // a physics-level template file, anywhere
    bool headless = false;
    std::optional<std::uint64_t> seed;
    std::optional<double> maxSeconds; // headless default 30; a window stays open until closed
    std::filesystem::path inputScript;
    std::string summary; // file, or "-" for standard output
    std::filesystem::path screenshot;
    std::optional<double> screenshotAt;
    int width = 540;
    int height = 960;
    std::filesystem::path assetsDir;
    std::filesystem::path dataDir; // empty: preferences in memory, the log on the console only
    int style = -1;                // -1: the level's own choice, else its chapter's
    std::string logLevel = "info";
};

// Builds the file as a level, simulates it and lets the mouse poke it; rebuilds when the file is
// saved. Returns the exit status: 0, 2 for a file that cannot be read or built, 1 otherwise.
int RunSandbox(const SandboxOptions& options);

} // namespace vexa::app
