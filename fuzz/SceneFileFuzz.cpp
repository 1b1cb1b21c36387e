// Feeds arbitrary bytes to the scene and template file loader, as a template and as a scene. It
// must never crash, and a file it rejects must leave nothing in the scene.
#include "platform/core/Log.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace vexa::fuzz {

enum class Kind : std::int8_t { Low = -1, Mid = 0, High = 100 };

struct Item {
    int count = 0;
    std::string label;
    std::vector<Item> nested;
};

class Part : public Behaviour {
public:
    bool flag = false;
    int integer = 0;
    std::uint8_t small = 0;
    double number = 0;
    std::string text;
    Vector2 v2{};
    Vector3 v3{};
    Vector4 v4{};
    Quaternion rotation{1, 0, 0, 0};
    Color colour;
    Kind kind = Kind::Mid;
    std::vector<Item> items;
    std::vector<std::vector<float>> grid;
    std::vector<int> marks; // ranged, as the fields the game does arithmetic on are
    Ref<SceneObject> object;
    Ref<Part> part;
    std::vector<Ref<Part>> parts;
};

class Derived : public Part {
public:
    float extra = 0;
};

VEXA_REGISTER_ENUM(Kind, Low, Mid, High);
VEXA_REGISTER_STRUCT(Item, VEXA_FIELD(count), VEXA_FIELD(label), VEXA_FIELD(nested));
VEXA_REGISTER_COMPONENT(Part, VEXA_FIELD(flag), VEXA_FIELD(integer), VEXA_FIELD(small), VEXA_FIELD(number),
                        VEXA_FIELD(text), VEXA_FIELD(v2), VEXA_FIELD(v3), VEXA_FIELD(v4), VEXA_FIELD(rotation),
                        VEXA_FIELD(colour), VEXA_FIELD(kind), VEXA_FIELD(items), VEXA_FIELD(grid),
                        VEXA_FIELD_RANGE(marks, 0, 100000), VEXA_FIELD(object), VEXA_FIELD(part), VEXA_FIELD(parts));
VEXA_REGISTER_COMPONENT(Derived, VEXA_BASE(Part), VEXA_FIELD(extra));

} // namespace vexa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vexa;
    static Engine* engine = [] {
        Log::SetLevel(LogLevel::Error);
        EngineOptions options;
        // "Unit" to include and refer to; Nest0..Nest9, each including the next ten times, to
        // include and run into the loader's budget.
        options.assetsDir = VEXA_FUZZ_ASSETS;
        SceneFile::SetBuildBudget(2000); // the nested templates reach it in a few milliseconds
        return new Engine(options);
    }();
    Scene& scene = engine->GetScene();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<AssetError> errors;
    if (SceneObject* made = SceneFile::ParseTemplate(scene, text, "fuzz.json", errors)) {
        scene.Instantiate(*made);
        scene.Destroy(made);
    } else if (errors.empty()) {
        std::abort(); // a rejected file always says why
    }
    scene.Clear();
    errors.clear();
    const bool loaded = SceneFile::ParseScene(scene, text, "fuzz.json", errors);
    scene.FlushDestroyed();
    if (!loaded && !scene.Roots().empty()) std::abort(); // a rejected scene left objects behind
    scene.Clear();
    return 0;
}
