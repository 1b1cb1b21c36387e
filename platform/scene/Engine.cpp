/*
 * Drives the game frame by frame: Frame advances the clock from real seconds, then hands control
 * in a fixed order to the systems, scene, routines and tweens. Physics runs within that order in
 * fixed steps, paid for from an accumulator of scaled time whose remainder carries over to the
 * next frame. A LoadScene request waits as a name until a frame begins, so objects are not
 * replaced halfway through one. The constructor makes its engine the current one and the
 * destructor hands that place back.
 */
#include "platform/scene/Engine.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace vexa {

namespace {
Engine* currentEngine = nullptr;
// A frame longer than this (a stall, a debugger stop) advances the game by this much only.
constexpr double kMaxFrameSeconds = 1.0 / 3.0;
// At time scale 1 this is enough: 1/3 s plus a remainder under 0.02 s holds at most 17 whole
// steps. A larger scale can make RunPhysicsSteps drop time.
constexpr int kMaxPhysicsStepsPerFrame = 17;

struct StandardSystem {
    std::function<std::unique_ptr<EngineSystem>(Engine&)> make;
    int order;
};
// A static local, so registrations made during static initialisation find the list built, whatever
// order they run in.
std::vector<StandardSystem>& StandardSystems() {
    static std::vector<StandardSystem> makers;
    return makers;
}
} // namespace

void Engine::AddStandardSystem(std::function<std::unique_ptr<EngineSystem>(Engine&)> make, int order) {
    StandardSystems().push_back(StandardSystem{std::move(make), order});
}

Engine::Engine(EngineOptions engineOptions) : options(std::move(engineOptions)), random(options.seed) {
    previous = currentEngine;
    currentEngine = this;
    routines.MakeActive();
    scene = std::make_unique<Scene>(*this);
    pool = std::make_unique<ObjectPool>(*scene);
    // Made here rather than on first use: a first use may come inside a pass over the systems.
    for (const StandardSystem& standard : StandardSystems()) AddSystem(standard.make(*this), standard.order);
}

Engine::~Engine() {
    // Coroutine frames first (their locals may use the scene), then the scene, then systems.
    routines.StopEverything();
    scene->DestroyAll();
    routines.StopEverything();
    tweens.CancelAll();
    tweens.Update(clock.time, clock.unscaledTime);
    pool.reset();
    scene.reset();
    // The cache holds raw pointers to the systems, so it is emptied before they go; a lookup from
    // a system's destructor could refill it, hence the second clear.
    foundSystems.clear();
    systems.clear();
    foundSystems.clear();
    currentEngine = previous;
}

Engine& Engine::Get() {
    VEXA_ASSERT(currentEngine, "no engine is running");
    return *currentEngine;
}

bool Engine::Exists() { return currentEngine != nullptr; }

// A negative scale becomes 0, which halts scaled time and adds nothing to the physics accumulator.
void Engine::SetTimeScale(float scale) { clock.timeScale = std::max(0.0f, scale); }

void Engine::AddSystem(std::unique_ptr<EngineSystem> system, int order) {
    // upper_bound keeps equal orders in joining order: a new 20 among 10, 20, 30 lands just before
    // 30.
    auto at = std::upper_bound(systems.begin(), systems.end(), order,
                               [](int o, const SystemEntry& e) { return o < e.order; });
    systems.insert(at, SystemEntry{order, std::move(system)});
    // Remembered answers, nulls included, may no longer hold once another system has joined.
    foundSystems.clear();
}

void Engine::RegisterScene(std::string name, std::function<void(Scene&)> build) {
    sceneBuilders[std::move(name)] = std::move(build);
}

void Engine::SetSceneLoader(std::function<bool(std::string_view, Scene&)> loader) { sceneLoader = std::move(loader); }

void Engine::LoadScene(std::string name) { pendingScene = std::move(name); }

bool Engine::LoadSceneNow(const std::string& name) {
    pendingScene = name;
    return PerformSceneLoad();
}

bool Engine::PerformSceneLoad() {
    // The request is taken out before anything runs, so a LoadScene call from a builder stays
    // pending for the next frame.
    const std::string name = std::move(pendingScene);
    pendingScene.clear();
    for (auto& s : systems) s.system->BeforeSceneLoad();
    pool->Clear();
    scene->Clear();
    bool loaded = false;
    if (auto it = sceneBuilders.find(name); it != sceneBuilders.end()) {
        it->second(*scene);
        loaded = true;
    } else if (sceneLoader) {
        loaded = sceneLoader(name, *scene);
    }
    if (!loaded) {
        Log::Error("scene \"" + name + "\" is not known; the scene stays empty");
    }
    sceneName = name;
    ++sceneLoads;
    Log::Debug("scene \"" + name + "\" loaded");
    return loaded;
}

void Engine::RunPhysicsSteps() {
    const double dt = GameClock::kFixedDeltaTime;
    int steps = 0;
    // The tolerance lets a sum that rounding left just short of a step still count. At 60 frames a
    // second, frame one (0.0167 s) runs no step and frame two (0.0333 s) runs one, leaving 0.0133
    // s.
    while (physicsAccumulator >= dt - 1e-9) {
        if (steps == kMaxPhysicsStepsPerFrame) {
            physicsAccumulator = 0; // fall behind rather than spiral
            break;
        }
        ++steps;
        physicsAccumulator -= dt;
        clock.inPhysicsStep = true;
        clock.fixedTime += dt;
        ++clock.physicsStepCount;
        // Code reading deltaTime during the step sees the step's length; the frame's own value
        // returns afterwards for the per-frame updates.
        const float frameDelta = clock.deltaTime;
        clock.deltaTime = GameClock::kFixedDeltaTime;
        routines.SetPhysicsStep(clock.physicsStepCount);
        scene->RunFixedUpdate();
        routines.ResumePhysicsStep();
        for (auto& s : systems) s.system->PhysicsStep(GameClock::kFixedDeltaTime);
        for (auto& s : systems) s.system->DispatchContacts();
        clock.deltaTime = frameDelta;
        clock.inPhysicsStep = false;
    }
}

void Engine::Frame(double frameSeconds) {
    currentEngine = this;
    routines.MakeActive();
    const double real = std::clamp(frameSeconds, 0.0, kMaxFrameSeconds);
    const double scaled = real * clock.timeScale;
    ++clock.frameCount;
    clock.unscaledDeltaTime = static_cast<float>(real);
    clock.unscaledTime += real;
    clock.deltaTime = static_cast<float>(scaled);
    clock.time += scaled;
    routines.SetClock(clock.time, clock.unscaledTime, clock.frameCount);
    tweens.SetClock(clock.time, clock.unscaledTime);

    if (!pendingScene.empty()) PerformSceneLoad(); // 1
    for (auto& s : systems) s.system->PollInput(); // 2
    scene->RunStarts();                            // 3
    physicsAccumulator += scaled;                  // 4
    RunPhysicsSteps();
    scene->RunUpdate();                            // 5
    routines.ResumeAfterUpdate();                  // 6
    tweens.Update(clock.time, clock.unscaledTime); // 7
    scene->RunLateUpdate();                        // 8
    for (auto& s : systems) s.system->Render();    // 9
    routines.ResumeEndOfFrame();                   // 10
    scene->FlushDestroyed();                       // 11
    for (auto& s : systems) s.system->EndFrame();
}

} // namespace vexa
