// A whole level played headless by the autoplay player, booted as the app boots a headless run:
// simulated seconds per wall second, heap allocations per steady frame and the memory of the run.
#include "app/GameBoot.h"
#include "app/PlayOptions.h"
#include "bench/support/AllocationCounter.h"
#include "game/combat/Enemy.h"
#include "game/play/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace vexa {
namespace {

using WallClock = std::chrono::steady_clock;

// Frames before this much game clock are warm-up: the level is placed, pools fill, the first shots
// build their effects.
constexpr double kWarmUpSeconds = 3.0;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A frame after the warm-up, kept out of line so that a profiler can be told to look at these only
// (valgrind --tool=callgrind --toggle-collect='*SteadyFrame*').
[[gnu::noinline]] void SteadyFrame(Engine& engine) {
    bench::SetAllocationStacks(bench::AllocationStacksAsked());
    engine.Frame(Engine::kHeadlessFrameTime);
    bench::SetAllocationStacks(false);
}

struct LevelRun {
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0; // this thread's processor time: steadier than wall time on a busy machine
    std::int64_t steadyFrames = 0;
    std::size_t steadyAllocations = 0;
    std::size_t worstFrameAllocations = 0;
    std::int64_t allocatingFrames = 0;
    std::size_t peakHeapBytes = 0;
    int enemies = 0;
    bool won = false;
    bool lost = false;
};

// One run from boot to the level's outcome (or `maxSeconds` of game clock), in a fresh data
// folder so that no run inherits another's progress.
LevelRun PlayLevel(int level, double maxSeconds, std::uint64_t seed) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("vexa-levelbench-" + std::to_string(getpid()) + "-" + std::to_string(level));
    std::filesystem::remove_all(data);
    LevelRun run;
    {
        // Lines still go to the run's log file, as in the app; only the terminal is spared them.
        Log::SetLevel(LogLevel::Error);
        bench::ResetPeakHeapBytes();
        app::GameBoot::Storage storage = app::GameBoot::OpenStorage(data);
        EngineOptions engineOptions;
        engineOptions.headless = true;
        engineOptions.seed = seed;
        engineOptions.dataDir = storage.dataDir;
        engineOptions.assetsDir = app::ResolveAssetsDir({});
        Engine engine(engineOptions);
        app::GameBoot::Systems systems;
        systems.headless = true;
        systems.dataDir = storage.dataDir;
        app::GameBoot::InstallSystems(engine, systems, storage.settings);
        if (!app::GameBoot::StartGamePlay(engine, level, true, true))
            throw std::runtime_error("the scene \"GamePlay\" did not load");

        const auto start = WallClock::now();
        const double cpuStart = ThreadCpuSeconds();
        while (engine.Clock().unscaledTime < maxSeconds - 1e-9) {
            const bool steady = engine.Clock().unscaledTime >= kWarmUpSeconds;
            const std::size_t before = bench::AllocationCount();
            if (steady) {
                SteadyFrame(engine);
                const std::size_t made = bench::AllocationCount() - before;
                ++run.steadyFrames;
                run.steadyAllocations += made;
                run.worstFrameAllocations = std::max(run.worstFrameAllocations, made);
                run.allocatingFrames += made > 0;
            } else {
                engine.Frame(Engine::kHeadlessFrameTime);
            }
            const LevelManager* controller = LevelManager::Instance();
            if (controller && (controller->IsWon() || controller->IsLost())) break;
        }
        run.wallSeconds = std::chrono::duration<double>(WallClock::now() - start).count();
        run.cpuSeconds = ThreadCpuSeconds() - cpuStart;
        run.simulatedSeconds = engine.Clock().time;
        run.peakHeapBytes = bench::PeakHeapBytes();
        if (const LevelManager* controller = LevelManager::Instance()) {
            run.won = controller->IsWon();
            run.lost = controller->IsLost();
            for (const auto& [type, count] : controller->EnemyCounts()) run.enemies += count;
        }
    }
    Prefs::Attach(nullptr);
    Log::CloseFile();
    std::filesystem::remove_all(data);
    return run;
}

// The process's high-water mark so far: for one level's own figure, run that level alone
// (--benchmark_filter='BM_Level/level:243/').
double MaxResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Each iteration plays the whole level; boot and teardown are left out of the time.
void BM_Level(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const double maxSeconds = static_cast<double>(state.range(1));
    const auto seed = static_cast<std::uint64_t>(state.range(2));
    LevelRun total;
    std::int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const LevelRun run = PlayLevel(level, maxSeconds, seed);
        state.ResumeTiming();
        state.SetIterationTime(run.wallSeconds);
        total.simulatedSeconds += run.simulatedSeconds;
        total.wallSeconds += run.wallSeconds;
        total.cpuSeconds += run.cpuSeconds;
        total.steadyFrames += run.steadyFrames;
        total.steadyAllocations += run.steadyAllocations;
        total.allocatingFrames += run.allocatingFrames;
        total.worstFrameAllocations = std::max(total.worstFrameAllocations, run.worstFrameAllocations);
        total.peakHeapBytes = std::max(total.peakHeapBytes, run.peakHeapBytes);
        total.enemies = run.enemies;
        total.won = run.won;
        total.lost = run.lost;
        ++runs;
    }
    const auto frames = static_cast<double>(std::max<std::int64_t>(total.steadyFrames, 1));
    state.counters["realtime_x"] = total.simulatedSeconds / std::max(total.wallSeconds, 1e-9);
    state.counters["realtime_x_cpu"] = total.simulatedSeconds / std::max(total.cpuSeconds, 1e-9);
    state.counters["sim_s"] = total.simulatedSeconds / static_cast<double>(std::max<std::int64_t>(runs, 1));
    state.counters["allocs/frame"] = static_cast<double>(total.steadyAllocations) / frames;
    state.counters["alloc_frames_%"] = 100.0 * static_cast<double>(total.allocatingFrames) / frames;
    state.counters["worst_frame_allocs"] = static_cast<double>(total.worstFrameAllocations);
    state.counters["peak_heap_MB"] = static_cast<double>(total.peakHeapBytes) / (1024.0 * 1024.0);
    state.counters["max_rss_MB"] = MaxResidentMegabytes();
    state.counters["enemies"] = total.enemies;
    state.counters["won"] = total.won ? 1 : 0;
    state.counters["lost"] = total.lost ? 1 : 0;
}
// Arguments: level, most seconds of game clock, seed. 243 is generated (the authored levels end
// at 20); seed 153 gives the crowded one the speed figures follow.
BENCHMARK(BM_Level)
    ->ArgNames({"level", "max_s", "seed"})
    ->Args({1, 120, 1})
    ->Args({20, 120, 1})
    ->Args({243, 120, 153})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vexa
