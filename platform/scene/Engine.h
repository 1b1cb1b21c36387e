#pragma once

#include "platform/core/Random.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/GameClock.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vexa {

struct EngineOptions {
    bool headless = true;
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
};

// The frame loop and the services it runs. One engine runs at a time; components reach it
// through Engine::Get() (or Component::GetEngine()).
//
// One frame: 1 pending scene load; 2 input poll; 3 "before the first frame"; 4 zero or more physics
// steps of 0.02 s scaled time (physics-step callbacks, routines waiting for the step, simulation,
// contact callbacks); 5 per-frame updates; 6 routines (next frame, seconds, conditions); 7 tweens
// and delayed calls; 8 after-update callbacks; 9 rendering; 10 end-of-frame routines;
// 11 deferred destruction.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    const EngineOptions& Options() const { return options; }
    Scene& GetScene() { return *scene; }
    RoutineScheduler& Routines() { return routines; }
    Tweens& GetTweens() { return tweens; }
    ObjectPool& Pool() { return *pool; }
    Random& Rng() { return random; }
    const GameClock& Clock() const { return clock; }
    void SetTimeScale(float scale);
    float TimeScale() const { return clock.timeScale; }

    // Systems join the loop in `order` (lowest first); the engine owns them. Not from inside a
    // system's pass (PollInput, PhysicsStep, DispatchContacts, Render, EndFrame): the list would move.
    void AddSystem(std::unique_ptr<EngineSystem> system, int order);
    // A system every engine makes for itself when it is constructed (a module's store). Register
    // once, at static initialisation.
    static void AddStandardSystem(std::function<std::unique_ptr<EngineSystem>(Engine&)> make, int order);
    // The engine's T, or a new T(args...) joined at T::kSystemOrder when it has none yet (start-up
    // code, as AddSystem). Every system's own X::Install(engine, ...) comes here; when the engine
    // already has one the arguments are not used.
    template <typename T, typename... Args>
    T& InstallSystem(Args&&... args) {
        if (T* existing = FindSystem<T>()) return *existing;
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T& system = *made;
        AddSystem(std::move(made), T::kSystemOrder);
        return system;
    }
    // The first system (in loop order) that is a T; null when none is. Each type's answer is kept
    // until the next system joins: code asks every frame, and a miss costs a cast per system.
    template <typename T>
    T* FindSystem() const {
        const std::type_info* wanted = &typeid(T);
        for (const FoundSystem& f : foundSystems) {
            if (f.type == wanted) return static_cast<T*>(f.system);
        }
        T* found = nullptr;
        for (const auto& s : systems) {
            if (auto* typed = dynamic_cast<T*>(s.system.get())) {
                found = typed;
                break;
            }
        }
        foundSystems.push_back({wanted, found});
        return found;
    }

    // Scenes by name: code that builds one, or the loader of scene files for names not built in code.
    void RegisterScene(std::string name, std::function<void(Scene&)> build);
    void SetSceneLoader(std::function<bool(std::string_view name, Scene&)> loader);
    // Requests a scene load; it happens at the start of the next frame.
    void LoadScene(std::string name);
    // Loads a scene right away (start-up only, outside a frame). False, with the scene left empty,
    // when no scene of that name could be built or read.
    bool LoadSceneNow(const std::string& name);
    const std::string& SceneName() const { return sceneName; }
    std::uint64_t SceneLoadCount() const { return sceneLoads; }
    bool IsSceneLoadPending() const { return !pendingScene.empty(); }

    // Runs one frame of `frameSeconds` of real time (1/60 s headless).
    void Frame(double frameSeconds);
    static constexpr double kHeadlessFrameTime = 1.0 / 60.0;

    void SetTargetFrameRate(int fps) { targetFrameRate = fps; }
    int TargetFrameRate() const { return targetFrameRate; }
    void Quit() { quitRequested = true; }
    bool IsQuitRequested() const { return quitRequested; }

private:
    void RunPhysicsSteps();
    bool PerformSceneLoad(); // false when the scene could not be built or read

    EngineOptions options;
    Random random;
    GameClock clock;
    RoutineScheduler routines;
    Tweens tweens;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<ObjectPool> pool;
    struct SystemEntry {
        int order;
        std::unique_ptr<EngineSystem> system;
    };
    std::vector<SystemEntry> systems;
    struct FoundSystem {
        const std::type_info* type;
        void* system; // the T* FindSystem<T> found, or null
    };
    mutable std::vector<FoundSystem> foundSystems;
    std::map<std::string, std::function<void(Scene&)>, std::less<>> sceneBuilders;
    std::function<bool(std::string_view, Scene&)> sceneLoader;
    std::string sceneName;
    std::string pendingScene;
    std::uint64_t sceneLoads = 0;
    double physicsAccumulator = 0;
    int targetFrameRate = -1;
    bool quitRequested = false;
    Engine* previous = nullptr;
};

// Short forms for game code.
inline SceneObject* Instantiate(const SceneObject& source, SceneObject* parent = nullptr) {
    return Engine::Get().GetScene().Instantiate(source, parent);
}
inline SceneObject* Instantiate(const SceneObject& source, Vector3 position, Quaternion rotation,
                                SceneObject* parent = nullptr) {
    return Engine::Get().GetScene().Instantiate(source, position, rotation, parent);
}
inline void Destroy(SceneObject* object) { Engine::Get().GetScene().Destroy(object); }
inline void Destroy(Component* component) { Engine::Get().GetScene().Destroy(component); }
inline const GameClock& Time() { return Engine::Get().Clock(); }

} // namespace vexa
