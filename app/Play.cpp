#include "app/PlayOptions.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

#include <chrono>
#include <cstdlib>
#include <unistd.h>

#ifndef VEXA_SOURCE_ASSETS
#define VEXA_SOURCE_ASSETS "assets"
#endif

namespace vexa::app {

std::filesystem::path ResolveDataDir(const std::filesystem::path& requested) {
    if (!requested.empty()) return requested;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "vexa";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "vexa";
    }
    return std::filesystem::current_path() / "vexa-data";
}

std::filesystem::path ResolveAssetsDir(const std::filesystem::path& requested) {
    if (!requested.empty()) return requested;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = exe.parent_path() / "assets";
        if (std::filesystem::is_directory(beside, ec)) return beside;
    }
    return VEXA_SOURCE_ASSETS;
}

int RunPlay(const PlayOptions& options) {
    LogLevel level = LogLevel::Info;
    ParseLogLevel(options.logLevel, level);
    Log::SetLevel(level);
    const auto dataDir = ResolveDataDir(options.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    Log::OpenFile(dataDir / "vexa.log");

    EngineOptions engineOptions;
    engineOptions.headless = options.headless;
    engineOptions.dataDir = dataDir;
    engineOptions.assetsDir = ResolveAssetsDir(options.assetsDir);
    const auto wallSeed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engineOptions.seed = options.seed.value_or(options.headless ? 1 : wallSeed);
    Engine engine(engineOptions);
    Log::Info("vexa starts: " + std::string(options.headless ? "headless" : "window") + ", seed " +
              std::to_string(engineOptions.seed) + ", data " + dataDir.string());

    if (options.headless) {
        while (!engine.IsQuitRequested() && engine.Clock().unscaledTime < options.maxSeconds - 1e-9) {
            engine.Frame(Engine::kHeadlessFrameTime);
        }
    } else {
        // The window arrives with the presentation layer; until then pace an empty loop in real time.
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        while (!engine.IsQuitRequested() && engine.Clock().unscaledTime < options.maxSeconds) {
            const auto now = clock::now();
            engine.Frame(std::chrono::duration<double>(now - last).count());
            last = now;
            usleep(16000);
        }
    }
    Log::Info("vexa stops after " + std::to_string(engine.Clock().frameCount) + " frames, " +
              std::to_string(engine.Clock().time) + " s of game clock");
    Log::CloseFile();
    return 0;
}

} // namespace vexa::app
