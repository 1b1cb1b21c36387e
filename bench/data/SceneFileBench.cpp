// Loading a template file: parsing, building the objects and setting their fields, for trees of
// 10 to 1,000 objects; and copying the loaded template (what a level or pool spawn costs).
#include "platform/data/SceneFile.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"

#include <benchmark/benchmark.h>

#include <string>

namespace vexa::bench {

class BenchPart : public Behaviour {
public:
    float speed = 0;
    int count = 0;
    Vector3 offset{};
    Color tint;
    std::vector<float> path;
    Ref<BenchPart> next;
};
VEXA_REGISTER_COMPONENT(BenchPart, VEXA_FIELD(speed), VEXA_FIELD(count), VEXA_FIELD(offset), VEXA_FIELD(tint),
                        VEXA_FIELD(path), VEXA_FIELD(next));

namespace {

// A root with `objects` children, each with one component referring to the next child's.
std::string TreeOf(int objects) {
    std::string text = R"({"name": "Level", "children": [)";
    for (int i = 0; i < objects; ++i) {
        if (i) text += ",";
        const std::string next = std::to_string((i + 1) % objects);
        text += R"({"name": "Block)" + std::to_string(i) + R"(", "position": [1, 2, 3], "rotation": [0, 90, 0],)" +
                R"("components": [{"type": "BenchPart", "id": )" + std::to_string(i) +
                R"(, "fields": {"speed": 2.5, "count": 7, "offset": [0, 1, 0], "tint": "#80FF00",)" +
                R"("path": [1, 2, 3, 4], "next": {"ref": )" + next + "}}}]}";
    }
    return text + "]}";
}

void LoadTemplate(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.GetScene();
    const std::string text = TreeOf(static_cast<int>(state.range(0)));
    std::vector<AssetError> errors;
    for (auto _ : state) {
        SceneObject* made = SceneFile::ParseTemplate(scene, text, "Level.json", errors);
        benchmark::DoNotOptimize(made);
        scene.Destroy(made);
        scene.FlushDestroyed();
    }
    if (!errors.empty()) state.SkipWithError(errors[0].ToString().c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(LoadTemplate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The yardstick for LoadTemplate: copying the same tree once it is loaded.
void InstantiateLoaded(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.GetScene();
    std::vector<AssetError> errors;
    SceneObject* source =
        SceneFile::ParseTemplate(scene, TreeOf(static_cast<int>(state.range(0))), "Level.json", errors);
    if (!source) {
        state.SkipWithError("template did not load");
        return;
    }
    for (auto _ : state) {
        SceneObject* copy = scene.Instantiate(*source);
        benchmark::DoNotOptimize(copy);
        scene.Destroy(copy);
        scene.FlushDestroyed();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(InstantiateLoaded)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vexa::bench
