// One frame of the engine layer with many behaviours, routines and tweens, and the heap
// allocations a steady-state frame makes (the goal is none).
#include "bench/support/AllocationCounter.h"
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>

namespace vexa {
namespace {

// Plain per-frame load: many of these measure what it costs to call Update once a frame. The angle
// just keeps growing.
class Spinner : public Behaviour {
public:
    float angle = 0;
    void Update() override { angle += 90.0f * Time().deltaTime; }
};

class Looper : public Behaviour {
public:
    int ticks = 0;
    // The loop has no exit, so the routine stays alive for the whole run. The co_await hands
    // control back after each increment; without it the first step would never return.
    Routine Loop() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    void Start() override { StartRoutine("Loop", Loop()); }
};

void BM_EngineFrame(benchmark::State& state) {
    const int behaviours = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    const int tweens = static_cast<int>(state.range(2));
    Engine engine;
    Scene& scene = engine.GetScene();
    for (int i = 0; i < behaviours; ++i) scene.CreateObject("spinner")->AddComponent<Spinner>();
    for (int i = 0; i < routines; ++i) scene.CreateObject("looper")->AddComponent<Looper>();
    // Sized once and never resized, because each tween callback keeps a raw pointer to its own
    // element.
    std::vector<float> values(static_cast<std::size_t>(tweens));
    for (int i = 0; i < tweens; ++i) {
        SceneObject* target = scene.CreateObject("tweened");
        float* slot = &values[static_cast<std::size_t>(i)];
        engine.GetTweens().Value(0, 1, 1e6f, [slot](float v) { *slot = v; }).BindTo(target->Id());
    }
    // Warm up: starts, first routine steps, pending tweens joining.
    for (int i = 0; i < 10; ++i) engine.Frame(Engine::kHeadlessFrameTime);

    // Read after the warm-up, so creating the objects and their first frames do not count towards
    // allocs/frame.
    const std::size_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(Engine::kHeadlessFrameTime);
        ++frames;
    }
    const std::size_t allocations = bench::AllocationCount() - before;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // These two counts show whether the load lasted: a figure below the requested argument means
    // that routines or tweens ended early.
    state.counters["routines"] = static_cast<double>(engine.Routines().RunningCount());
    state.counters["tweens"] = static_cast<double>(engine.GetTweens().ActiveCount());
}
// Argument order is behaviours, routines, tweens: the first set makes 12000 objects, the second
// 1200.
BENCHMARK(BM_EngineFrame)->Args({10000, 1000, 1000})->Args({1000, 100, 100})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vexa
