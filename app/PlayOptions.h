#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vexa::app {

// What `vexa [options]` was asked to do (the command line's manual is `vexa --help`).
struct PlayOptions {
    bool headless = false;
    std::optional<std::uint64_t> seed;
    // Seconds of unscaled clock after which the run stops. Headless runs stop after
    // kHeadlessMaxSeconds unless told otherwise; a player's window stays open until it is closed,
    // unless a limit is given.
    std::optional<double> maxSeconds;
    static constexpr double kHeadlessMaxSeconds = 120;
    // Frames after which the run stops, with a window or without; none by default.
    std::optional<std::uint64_t> maxFrames;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::string logLevel = "info";
    std::optional<int> level;   // saved as "level" before the first scene
    std::string start = "menu"; // menu | level
    bool autoplay = false;
    std::filesystem::path inputScript;
    std::string until;   // won | lost | over | result | reload; empty = run to the end
    std::string summary; // file, or "-" for standard output
    std::filesystem::path screenshot;
    std::optional<double> screenshotAt;
    int width = 540;
    int height = 960;
    std::string configUrl;
    std::string ads = "complete";

    // A headless campaign (--levels A-B): levels first..last in one process; 0 = no campaign.
    // --max-seconds then bounds each level.
    int campaignFirst = 0;
    int campaignLast = 0;

    // Tests only: when above 0, a window run advances this many seconds a frame, unpaced, as a
    // headless run does, so that minutes of a window's life pass in moments.
    double windowFrameSeconds = 0;

    // The limit this run stops at, if any.
    std::optional<double> TimeLimit() const {
        if (maxSeconds) return maxSeconds;
        if (headless) return kHeadlessMaxSeconds;
        return std::nullopt;
    }

    // The shop's stand-in store and a simulated notch (see GameBoot::Systems).
    std::string purchases;
    int safeAreaTop = 0;
};

// Runs the game with these options; returns the process exit status (0 normal end, 2 bad input
// such as an unreadable input script, 1 anything else).
int RunPlay(const PlayOptions& options);

// True when `folder` holds the game's assets (its scene file Scenes/GamePlay.json); else false
// with `problem` saying what is wrong.
bool IsAssetsFolder(const std::filesystem::path& folder, std::string& problem);

// The assets folder: --assets, else the first of these that holds the game: assets/ beside the
// executable, ../share/vexa beside its folder (an installed game), the source tree's (a build made there).
std::filesystem::path ResolveAssetsDir(const std::filesystem::path& requested);
// The same search for the executable at `exe` (empty: none beside an executable).
std::filesystem::path ResolveAssetsDir(const std::filesystem::path& requested, const std::filesystem::path& exe);

} // namespace vexa::app
