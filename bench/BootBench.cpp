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
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <string_view>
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
struct ChildRun {
    bool started = false;
    bool succeeded = false;
    double wallMs = 0;
    double cpuMs = 0;   // the child's own processor time, user and system
    double markMs = -1; // when the child's standard error first held the line asked for
};

// Runs the game with `args` (after the executable) and `env`, its output thrown away, and waits
// for it to end; with a `mark`, notes when a line holding it arrives on the game's standard error.
ChildRun RunGame(const std::vector<std::string>& args, char* const* env, const std::string& mark = {}) {
    std::vector<std::string> words = {VEXA_GAME_EXECUTABLE};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& a : words) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    int errors[2] = {-1, -1};
    if (mark.empty() || pipe(errors) != 0) {
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&quiet, errors[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&quiet, errors[0]);
    }
    ChildRun run;
    const auto start = WallClock::now();
    pid_t child = 0;
    run.started = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), env) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    if (errors[1] >= 0) close(errors[1]);
    if (errors[0] >= 0) {
        // Read to the end, so that the game never waits on a full pipe.
        std::string text;
        char block[4096];
        for (ssize_t n; (n = read(errors[0], block, sizeof block)) > 0;) {
            text.append(block, static_cast<std::size_t>(n));
            if (run.markMs < 0 && text.find(mark) != std::string::npos)
                run.markMs = std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
        }
        close(errors[0]);
    }
    if (!run.started) return run;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.wallMs = std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
    auto millis = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
    };
    run.cpuMs = millis(usage.ru_utime) + millis(usage.ru_stime);
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Whole processes of the game, exec to exit: the autoplay player on a level (or only its first
// frame) with a fresh data folder. Arguments: level, most seconds of play (0: one frame), seed.
void BM_Process(benchmark::State& state) {
    const std::string level = std::to_string(state.range(0));
    const bool firstFrameOnly = state.range(1) == 0;
    const std::string seconds = firstFrameOnly ? "0.0167" : std::to_string(state.range(1));
    const std::string seed = std::to_string(state.range(2));
    const std::filesystem::path data = FreshDataFolder("process-" + level);
    std::vector<std::string> args = {"--headless",  "--level",     level,           "--start", "level",
                                     "--seed",      seed,          "--max-seconds", seconds,   "--data-dir",
                                     data.string(), "--log-level", "error"};
    if (!firstFrameOnly) {
        for (const char* extra : {"--autoplay", "--until", "over"}) args.emplace_back(extra);
    }
    // On a busy machine the child's processor time moves far less than the wall time.
    std::vector<double> cpuMillis;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        const ChildRun run = RunGame(args, environ);
        if (!run.started || !run.succeeded) {
            state.SkipWithError(run.started ? "the game failed" : "cannot start the game");
            break;
        }
        state.SetIterationTime(run.wallMs * 1e-3);
        cpuMillis.push_back(run.cpuMs);
    }
    std::filesystem::remove_all(data);
    if (!cpuMillis.empty()) state.counters["cpu_ms_median"] = Median(cpuMillis);
}
BENCHMARK(BM_Process)
    ->ArgNames({"level", "max_s", "seed"})
    ->Args({1, 0, 1})
    ->Args({1, 120, 1})
    ->Args({243, 120, 153})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// The number after `marker` in the last line of the developer log at `log` that holds it; -1 when
// none does.
double LoggedMillis(const std::filesystem::path& log, const std::string& marker) {
    std::ifstream in(log);
    double value = -1;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(marker);
        if (at != std::string::npos) value = std::strtod(line.c_str() + at + marker.size(), nullptr);
    }
    return value;
}

// A player's launch as far as the first picture: the game with a window on SDL's offscreen video
// driver (llvmpipe) at the main menu, exec until its first frame has been drawn, shown and
// finished on the GPU (`--frames 1` ends the run there and says so on standard error), with a data
// folder and the GL driver's shader cache made by a run before the timed ones, as at a second
// launch. The developer log splits it: the window and its GL context, and the first frame's
// render (the driver compiles what the frame draws with). The sound driver is SDL's dummy, as in
// the tests (this machine has no sound device); exit_ms includes the shutdown after the frame,
// where closing the dummy sound device waits out its 46 ms buffer.
void BM_FirstFrame(benchmark::State& state) {
    const std::filesystem::path data = FreshDataFolder("firstframe");
    const std::filesystem::path log = data / "vexa.log";
    const std::vector<std::string> args = {"--frames",   "1",           "--seed",      "1",
                                           "--data-dir", data.string(), "--log-level", "info"};
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (!v.starts_with("SDL_VIDEODRIVER=") && !v.starts_with("SDL_AUDIODRIVER=")) variables.emplace_back(v);
    }
    variables.emplace_back("SDL_VIDEODRIVER=offscreen");
    variables.emplace_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> env;
    env.reserve(variables.size() + 1);
    for (std::string& v : variables) env.push_back(v.data());
    env.push_back(nullptr);

    if (!RunGame(args, env.data()).succeeded) {
        state.SkipWithError("the game did not draw its first frame");
        std::filesystem::remove_all(data);
        return;
    }
    std::vector<double> wall, exit, cpu, context, draw;
    for (auto _ : state) {
        std::filesystem::remove(log);
        const ChildRun run = RunGame(args, env.data(), "frames is finished");
        if (!run.succeeded || run.markMs < 0) {
            state.SkipWithError("the game did not draw its first frame");
            break;
        }
        state.SetIterationTime(run.markMs * 1e-3);
        wall.push_back(run.markMs);
        exit.push_back(run.wallMs);
        cpu.push_back(run.cpuMs);
        context.push_back(LoggedMillis(log, "window and context in "));
        draw.push_back(LoggedMillis(log, "first frame drawn and presented in "));
    }
    std::filesystem::remove_all(data);
    if (wall.empty()) return;
    state.counters["wall_ms_median"] = Median(wall);
    state.counters["exit_ms_median"] = Median(exit);
    state.counters["cpu_ms_median"] = Median(cpu);
    state.counters["context_ms_median"] = Median(context);
    state.counters["first_draw_ms_median"] = Median(draw);
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
#endif

} // namespace
} // namespace vexa
