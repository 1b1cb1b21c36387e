// A physics level played headless as the app boots a headless run, left alone or with its first
// bomb tapped at 0.5 s. Simulated seconds per wall second over the whole run (the level's build in
// its first frames included) and over the steady frames alone, and heap allocations per steady
// frame (after the warm-up, while bodies fly, fall and settle).
#include "app/GameBoot.h"
#include "app/PlayOptions.h"
#include "bench/support/AllocationCounter.h"
#include "game/combat/Enemy.h"
#include "game/play/LevelManager.h"
#include "game/play/PhysicsPlay.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace vexa {
namespace {

constexpr double kTapAt = 0.5;
constexpr double kWarmUpSeconds = 1.5; // the level is built, the first burst's effect is made

struct PhysicsRun {
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    double steadySimulatedSeconds = 0;
    double steadyWallSeconds = 0;
    std::int64_t steadyFrames = 0;
    std::size_t steadyAllocations = 0;
    std::int64_t allocatingFrames = 0;
    bool over = false;
};

PhysicsRun PlayPhysicsLevel(int level, double maxSeconds, bool tap) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("vexa-physicsbench-" + std::to_string(getpid()) + "-" + std::to_string(level));
    std::filesystem::remove_all(data);
    PhysicsRun run;
    {
        Log::SetLevel(LogLevel::Error);
        app::GameBoot::Storage storage = app::GameBoot::OpenStorage(data);
        EngineOptions options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = storage.dataDir;
        options.assetsDir = app::ResolveAssetsDir({});
        Engine engine(options);
        app::GameBoot::Systems systems;
        systems.headless = true;
        systems.dataDir = storage.dataDir;
        app::GameBoot::InstallSystems(engine, systems, storage.settings);
        if (!app::GameBoot::StartGamePlay(engine, level, true, false))
            throw std::runtime_error("the scene \"GamePlay\" did not load");

        bool tapped = !tap;
        const auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point steadyStart;
        double steadyClockStart = 0;
        while (engine.Clock().unscaledTime < maxSeconds - 1e-9) {
            const LevelManager* controller = LevelManager::Instance();
            const PhysicsPlay* physics = controller ? controller->Physics() : nullptr;
            if (!tapped && physics && engine.Clock().unscaledTime >= kTapAt) {
                const auto bombs = physics->LiveBombScreenPoints();
                if (!bombs.empty()) Input::InjectPointerDown(bombs.front());
                tapped = true;
            } else if (tapped && tap) {
                Input::InjectPointerUp();
            }
            const bool steady = engine.Clock().unscaledTime >= kWarmUpSeconds;
            if (steady && run.steadyFrames == 0) {
                steadyStart = std::chrono::steady_clock::now();
                steadyClockStart = engine.Clock().time;
            }
            const std::size_t before = bench::AllocationCount();
            bench::SetAllocationStacks(steady && bench::AllocationStacksAsked());
            engine.Frame(Engine::kHeadlessFrameTime);
            bench::SetAllocationStacks(false);
            if (steady) {
                const std::size_t made = bench::AllocationCount() - before;
                ++run.steadyFrames;
                run.steadyAllocations += made;
                run.allocatingFrames += made > 0;
            }
            if (controller && (controller->IsWon() || controller->IsLost())) {
                run.over = true;
                break;
            }
        }
        const auto end = std::chrono::steady_clock::now();
        run.wallSeconds = std::chrono::duration<double>(end - start).count();
        run.simulatedSeconds = engine.Clock().time;
        if (run.steadyFrames > 0) {
            run.steadyWallSeconds = std::chrono::duration<double>(end - steadyStart).count();
            run.steadySimulatedSeconds = engine.Clock().time - steadyClockStart;
        }
    }
    Prefs::Attach(nullptr);
    Log::CloseFile();
    std::filesystem::remove_all(data);
    return run;
}

void BM_PhysicsLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const double maxSeconds = static_cast<double>(state.range(1));
    const bool tap = state.range(2) != 0;
    PhysicsRun total;
    for (auto _ : state) {
        state.PauseTiming();
        const PhysicsRun run = PlayPhysicsLevel(level, maxSeconds, tap);
        state.ResumeTiming();
        state.SetIterationTime(run.wallSeconds);
        total.simulatedSeconds += run.simulatedSeconds;
        total.wallSeconds += run.wallSeconds;
        total.steadySimulatedSeconds += run.steadySimulatedSeconds;
        total.steadyWallSeconds += run.steadyWallSeconds;
        total.steadyFrames += run.steadyFrames;
        total.steadyAllocations += run.steadyAllocations;
        total.allocatingFrames += run.allocatingFrames;
        total.over = run.over;
    }
    const auto frames = static_cast<double>(std::max<std::int64_t>(total.steadyFrames, 1));
    state.counters["realtime_x"] = total.simulatedSeconds / std::max(total.wallSeconds, 1e-9);
    state.counters["steady_x"] = total.steadySimulatedSeconds / std::max(total.steadyWallSeconds, 1e-9);
    state.counters["steady_frames"] = frames;
    state.counters["allocs/frame"] = static_cast<double>(total.steadyAllocations) / frames;
    state.counters["alloc_frames_%"] = 100.0 * static_cast<double>(total.allocatingFrames) / frames;
    state.counters["over"] = total.over ? 1 : 0;
}
// Arguments: level, most seconds of game clock, whether the first bomb is tapped. Untapped, a level
// stays in play for the whole time: its steady state (27 spins a paddle on a hinge, 24 hangs a
// weight on a chain of small bodies, 29 has glass that glints and portals that swirl). Tapped, it
// plays out to its outcome (24 breaks the chain and drops the weight).
BENCHMARK(BM_PhysicsLevel)
    ->ArgNames({"level", "max_s", "tap"})
    ->Args({24, 20, 0})
    ->Args({27, 20, 0})
    ->Args({29, 20, 0})
    ->Args({24, 20, 1})
    ->Args({30, 20, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vexa
