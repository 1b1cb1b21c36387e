// Building a physics level: the largest authored one (most outline points over its blocks) placed
// and turned into a playable level (the blocks' meshes, strips and decorations while it is placed,
// then ProcessLevel), booted as the game boots. The goal is 5 ms or less.
#include "app/GameBoot.h"
#include "app/PlayOptions.h"
#include "game/construction/LevelBuilder.h"
#include "game/construction/PolygonMesh.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace vexa {
namespace {

// The authored level whose blocks have the most outline points; 0 when none has blocks.
int LargestPhysicsLevel(std::size_t& points) {
    int best = 0;
    points = 0;
    for (int n = 1; n <= 200; ++n) {
        SceneObject* source = Resources::LoadTemplate("Level" + std::to_string(n));
        if (!source) continue;
        std::size_t total = 0;
        bool physics = false;
        for (PolygonMesh* block : source->GetComponentsInChildren<PolygonMesh>(true)) {
            physics = true;
            if (auto* outline = block->GetComponent<PolygonCollider2D>()) total += outline->Points().size();
        }
        if (physics && total > points) {
            points = total;
            best = n;
        }
    }
    return best;
}

void BuildLargestPhysicsLevel(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    auto preferences = Preferences::InMemory();
    Prefs::Attach(preferences.get());
    EngineOptions options;
    // VEXA_ASSETS measures another assets folder (levels not yet in this tree).
    const char* assets = std::getenv("VEXA_ASSETS");
    options.assetsDir = app::ResolveAssetsDir(assets ? assets : "");
    Engine engine(options);
    app::GameBoot::Systems systems;
    app::GameBoot::InstallSystems(engine, systems, SettingsFile::InMemory());
    Scene& scene = engine.GetScene();
    scene.CreateObject("Main Camera")->AddComponent<Camera>();
    LevelBuilder* builder = scene.CreateObject("Builder")->AddComponent<LevelBuilder>();
    std::size_t points = 0;
    const int level = LargestPhysicsLevel(points);
    SceneObject* source = level > 0 ? Resources::LoadTemplate("Level" + std::to_string(level)) : nullptr;
    if (!source) {
        state.SkipWithError("no authored physics level");
        return;
    }
    for (auto _ : state) {
        SceneObject* placed = scene.Instantiate(*source);
        builder->ProcessLevel(*placed);
        state.PauseTiming();
        for (SceneObject* root : scene.Roots()) {
            if (root->Name() != "Main Camera" && root->Name() != "Builder") Destroy(root);
        }
        if (SceneObject* background = builder->Background()) Destroy(background);
        engine.GetTweens().CancelAll();
        scene.FlushDestroyed();
        state.ResumeTiming();
    }
    state.counters["level"] = level;
    state.counters["outlinePoints"] = static_cast<double>(points);
    Prefs::Attach(nullptr);
}
BENCHMARK(BuildLargestPhysicsLevel)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vexa
