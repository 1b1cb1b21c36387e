// Start-up and scene reload as the app does them: the headless boot up to the first frame of a
// level, a reload of "GamePlay" with its level, and whole processes of the game (exec to exit),
// which include loading the shared libraries.
#include "app/GameBoot.h"
#include "app/PlayOptions.h"
#include "bench/support/AllocationCounter.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vexa {
namespace {

using WallClock = std::chrono::steady_clock;

std::filesystem::path FreshDataFolder(const std::string& tag) {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("vexa-bootbench-" + std::to_string(getpid()) + "-" + tag);
    std::filesystem::remove_all(data);
    return data;
}

// A booted headless game at a level, the way `vexa --headless --start level` boots.
struct BootedGame {
    explicit BootedGame(const std::filesystem::path& data)
        : storage(app::GameBoot::OpenStorage(data)), engine(Options(storage.dataDir)) {
        app::GameBoot::Systems systems;
        systems.headless = true;
        systems.dataDir = storage.dataDir;
        app::GameBoot::InstallSystems(engine, systems, storage.settings);
        if (!app::GameBoot::StartGamePlay(engine, 1, true, false))
            throw std::runtime_error("the scene \"GamePlay\" did not load");
    }
    ~BootedGame() { Prefs::Attach(nullptr); }

    static EngineOptions Options(const std::filesystem::path& dataDir) {
        EngineOptions options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = dataDir;
        options.assetsDir = app::ResolveAssetsDir({});
        return options;
    }

    app::GameBoot::Storage storage;
    Engine engine;
};

// Storage, systems, the progress store, "GamePlay" with level 1, and its first frame. In one
// process the libraries are loaded already: BM_Process gives the figure with them.
void BM_StartToFirstFrame(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    const std::filesystem::path data = FreshDataFolder("boot");
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        const auto start = WallClock::now();
        {
            BootedGame game(data);
            game.engine.Frame(Engine::kHeadlessFrameTime);
            state.SetIterationTime(std::chrono::duration<double>(WallClock::now() - start).count());
        }
        Log::CloseFile();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// What every level change, restart and return to the menu costs: "GamePlay" reloaded and its level
// placed, up to the end of the frame that performs the load.
void BM_SceneReload(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    const std::filesystem::path data = FreshDataFolder("reload");
    {
        BootedGame game(data);
        for (int i = 0; i < 3; ++i) game.engine.Frame(Engine::kHeadlessFrameTime);
        std::size_t allocations = 0;
        for (auto _ : state) {
            game.engine.LoadScene("GamePlay");
            const std::size_t before = bench::AllocationCount();
            game.engine.Frame(Engine::kHeadlessFrameTime);
            allocations += bench::AllocationCount() - before;
        }
        state.counters["allocs/reload"] =
            static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    }
    Log::CloseFile();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMillisecond)->Iterations(30);

#ifdef VEXA_GAME_EXECUTABLE
// Whole processes of the game, exec to exit: the autoplay player on a level (or only its first
// frame) with a fresh data folder. Arguments: level, most seconds of play (0: one frame), seed.
void BM_Process(benchmark::State& state) {
    const std::string level = std::to_string(state.range(0));
    const bool firstFrameOnly = state.range(1) == 0;
    const std::string seconds = firstFrameOnly ? "0.0167" : std::to_string(state.range(1));
    const std::string seed = std::to_string(state.range(2));
    const std::filesystem::path data = FreshDataFolder("process-" + level);
    std::vector<std::string> args = {
        VEXA_GAME_EXECUTABLE, "--headless", "--level",    level,         "--start",     "level", "--seed", seed,
        "--max-seconds",      seconds,      "--data-dir", data.string(), "--log-level", "error"};
    if (!firstFrameOnly) {
        for (const char* extra : {"--autoplay", "--until", "over"}) args.emplace_back(extra);
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<double> cpuMillis;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        const auto start = WallClock::now();
        pid_t child = 0;
        if (posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        state.SetIterationTime(std::chrono::duration<double>(WallClock::now() - start).count());
        // The child's own processor time, user and system: on a busy machine it moves far less than
        // the wall time.
        auto millis = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
        };
        cpuMillis.push_back(millis(usage.ru_utime) + millis(usage.ru_stime));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::filesystem::remove_all(data);
    if (!cpuMillis.empty()) {
        std::sort(cpuMillis.begin(), cpuMillis.end());
        state.counters["cpu_ms_median"] = cpuMillis[cpuMillis.size() / 2];
    }
}
BENCHMARK(BM_Process)
    ->ArgNames({"level", "max_s", "seed"})
    ->Args({1, 0, 1})
    ->Args({1, 120, 1})
    ->Args({243, 120, 153})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
#endif

} // namespace
} // namespace vexa
