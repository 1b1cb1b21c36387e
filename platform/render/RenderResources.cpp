/*
 * Turns PNG pictures and JSON descriptions into the renderer's assets, and registers the functions
 * that do so with Resources, which finds them by asset type. The JSON loaders share one pattern:
 * parse the file, check each field as it is read, and at the first bad one set `error` and return
 * null, so a caller gets a finished asset or none. Loading can nest, because a material fetches
 * its texture and a controller its clips through Resources::Load. Registration happens during
 * static initialisation and may be repeated by an explicit call.
 */
#include "platform/render/RenderResources.h"

#include "platform/core/Quoted.h"
#include "platform/data/DataFile.h"
#include "platform/data/Resources.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

#include <optional>
#include <vector>

namespace vexa {
namespace {

// Reads a JSON file; empty (with `error` set) when it cannot be read or does not parse.
std::optional<DataFile> ReadData(const std::filesystem::path& file, std::string& error) {
    std::vector<AssetError> errors;
    auto data = DataFile::Read(file, errors);
    // Just the first problem is passed on. With no data and no listed errors, `error` stays as the
    // caller left it.
    if (!data && !errors.empty()) error = errors.front().message;
    return data;
}

// The resource name of "Dir/Static.mat.json": "Static".
std::string StemOf(const std::filesystem::path& file) {
    std::string name = file.filename().string();
    // Cuts at the first dot, not the last, so both parts of a double extension go. A dot inside
    // the name cuts there too: "Wall.old.mat.json" gives "Wall".
    if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

// Reads an optional list of N-number vectors. A missing key counts as success and leaves `out`
// untouched, so callers passing an empty vector see "not given" as empty. On a bad element `out`
// keeps the ones read before it, so the result must be dropped when this returns false.
template <typename V, std::size_t N>
bool ReadList(const DataNode& root, const char* key, std::vector<V>& out, std::string& error) {
    const auto list = root.Find(key);
    if (!list) return true;
    if (!list->IsArray()) {
        error = Quoted(key) + " must be a list";
        return false;
    }
    out.clear();
    for (std::size_t i = 0; i < list->Size(); ++i) {
        // Each element has to convert to exactly the N numbers asked for; the message gives its
        // index, so a bad fifth vertex is reported as number 4.
        const auto v = list->At(i).Floats<N>();
        if (!v) {
            error = Quoted(key) + "[" + std::to_string(i) + "] must be " + std::to_string(N) + " numbers";
            return false;
        }
        // V is indexed with its own length_type. N must match V's number of components, since a
        // larger N would write past the end of the vector.
        V value{};
        for (std::size_t k = 0; k < N; ++k) value[static_cast<typename V::length_type>(k)] = (*v)[k];
        out.push_back(value);
    }
    return true;
}

// Builds a material from its JSON file. Apart from the shader every setting is optional, and a
// missing key keeps the value the Material was constructed with. The material stays local until
// the end, so a failure halfway discards it.
std::shared_ptr<Material> LoadMaterial(const std::filesystem::path& file, std::string& error) {
    auto data = ReadData(file, error);
    if (!data) return nullptr;
    const DataNode j = data->Root();
    const auto shaderName = j.Find("shader");
    // The shader comes first because the Material is constructed from it. The type test also
    // guards the dereference of String() below.
    if (!shaderName || !shaderName->IsString()) {
        error = "needs \"shader\": the name of a shader";
        return nullptr;
    }
    auto shader = Shader::Find(*shaderName->String());
    if (!shader) {
        error = "\"shader\": no shader named " + Quoted(*shaderName->String());
        return nullptr;
    }
    auto m = std::make_shared<Material>(shader);
    m->name = StemOf(file);
    if (const auto color = j.Find("color")) {
        const auto c = color->ColorValue();
        if (!c) {
            error = "\"color\" must be [r, g, b(, a)] or \"#RRGGBB(AA)\"";
            return nullptr;
        }
        m->color = *c;
    }
    if (const auto texture = j.Find("texture")) {
        if (!texture->IsString()) {
            error = "\"texture\" must be a resource path";
            return nullptr;
        }
        // This goes back through Resources, so the Texture loader must be registered by the time a
        // material is loaded. A texture that fails to load fails the whole material instead of
        // leaving it untextured.
        m->mainTexture = Resources::Load<Texture>(*texture->String());
        if (!m->mainTexture) {
            error = "\"texture\": no texture " + Quoted(*texture->String());
            return nullptr;
        }
    }
    // Both keys are read the same way, so a table pairs each with the field it fills. The pointers
    // lead into `m`, which outlives the loop.
    const struct {
        const char* key;
        Vector2* target;
    } vectors[] = {{"textureScale", &m->mainTextureScale}, {"textureOffset", &m->mainTextureOffset}};
    for (const auto& v : vectors) {
        if (const auto node = j.Find(v.key)) {
            const auto read = node->Vec2();
            if (!read) {
                error = Quoted(v.key) + " must be [x, y]";
                return nullptr;
            }
            *v.target = *read;
        }
    }
    if (const auto floats = j.Find("floats")) {
        if (!floats->IsObject()) {
            error = "\"floats\" must be an object of numbers";
            return nullptr;
        }
        for (const DataNode& value : floats->Children()) {
            const auto f = value.Float();
            if (!f) {
                error = "\"floats\"." + Quoted(value.Key()) + " must be a number";
                return nullptr;
            }
            // The key is used as the property name just as written; it is not compared with what
            // the shader declares.
            m->SetFloat(std::string(value.Key()), *f);
        }
    }
    if (const auto colors = j.Find("colors")) {
        if (!colors->IsObject()) {
            error = "\"colors\" must be an object of colours";
            return nullptr;
        }
        for (const DataNode& value : colors->Children()) {
            const auto c = value.ColorValue();
            if (!c) {
                error = "\"colors\"." + Quoted(value.Key()) + " must be a colour";
                return nullptr;
            }
            m->SetColor(std::string(value.Key()), *c);
        }
    }
    // Any whole number is accepted. RenderItem counts queues below 2500 as opaque, so 2000 draws
    // among the opaque items and 3000 among the transparent ones.
    if (const auto queue = j.Find("renderQueue")) {
        const auto n = queue->Int();
        if (!n) {
            error = "\"renderQueue\" must be a whole number";
            return nullptr;
        }
        m->renderQueue = *n;
    }
    return m;
}

// Builds a mesh from its JSON file. The lists are read into local vectors and the indices checked
// before the Mesh is created, so the Mesh never receives an index without a vertex.
std::shared_ptr<Mesh> LoadMesh(const std::filesystem::path& file, std::string& error) {
    auto data = ReadData(file, error);
    if (!data) return nullptr;
    const DataNode j = data->Root();
    if (!j.IsObject()) {
        error = "must be an object";
        return nullptr;
    }
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Vector4> colors;
    // The calls stop at the first failure, so `error` describes the first bad list and is not
    // overwritten by a later one.
    if (!ReadList<Vector3, 3>(j, "vertices", vertices, error) || !ReadList<Vector2, 2>(j, "uv", uv, error) ||
        !ReadList<Vector4, 4>(j, "colors", colors, error))
        return nullptr;
    std::vector<int> triangles;
    if (const auto list = j.Find("triangles")) {
        if (!list->IsArray()) {
            error = "\"triangles\" must be a list of vertex indices";
            return nullptr;
        }
        for (const DataNode& t : list->Children()) {
            const auto index = t.Int();
            if (!index) {
                error = "\"triangles\" must hold whole numbers";
                return nullptr;
            }
            triangles.push_back(*index);
        }
    }
    // Runs after both lists are read, since an index can only be judged against the final vertex
    // count. With 4 vertices the valid indices are 0 to 3, and 4 is refused as "names vertex 4 of
    // 4". The negative test comes first because the cast would turn -1 into a huge unsigned
    // number.
    for (int t : triangles) {
        if (t < 0 || static_cast<std::size_t>(t) >= vertices.size()) {
            error = "\"triangles\" names vertex " + std::to_string(t) + " of " + std::to_string(vertices.size());
            return nullptr;
        }
    }
    // Seven indices would make two triangles and leave one over, so they are refused. An empty
    // list passes.
    if (triangles.size() % 3 != 0) {
        error = "\"triangles\" must hold three indices per triangle";
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = StemOf(file);
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(std::move(uv));
    std::vector<Color> c;
    c.reserve(colors.size());
    // Each colour here needs all four numbers because it is read as a Vector4, unlike a material's
    // colour, where alpha may be left out.
    for (const auto& v : colors) c.push_back({v.x, v.y, v.z, v.w});
    mesh->SetColors(std::move(c));
    mesh->SetTriangles(std::move(triangles));
    // Must follow SetVertices and SetTriangles, because normals are computed from the positions
    // and the triangles that join them.
    mesh->RecalculateNormals();
    return mesh;
}

// Builds an animation clip from its JSON file. Each curve is filled and checked on its own and
// then moved into the clip, so every curve in a returned clip has at least one time, and each of
// its value lists is either empty or as long as its times.
std::shared_ptr<AnimationClip> LoadClip(const std::filesystem::path& file, std::string& error) {
    auto data = ReadData(file, error);
    if (!data) return nullptr;
    const DataNode j = data->Root();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = StemOf(file);
    const auto length = j.Find("length");
    // A missing "length" and one that is not a number both end up empty here, so one test and one
    // message cover them.
    const auto seconds = length ? length->Float() : std::nullopt;
    if (!seconds || *seconds < 0) {
        error = "needs \"length\": seconds, 0 or more";
        return nullptr;
    }
    clip->length = *seconds;
    if (const auto loop = j.Find("loop")) {
        if (!loop->IsBool()) {
            error = "\"loop\" must be true or false";
            return nullptr;
        }
        clip->loop = *loop->Bool();
    }
    const auto curves = j.Find("curves");
    if (!curves || !curves->IsArray()) {
        error = "needs \"curves\": a list";
        return nullptr;
    }
    for (std::size_t i = 0; i < curves->Size(); ++i) {
        const DataNode c = curves->At(i);
        const std::string at = "\"curves\"[" + std::to_string(i) + "]";
        TransformCurve curve;
        const auto times = c.Find("times");
        if (!times || !times->IsArray()) {
            error = at + " needs \"times\": a list of seconds";
            return nullptr;
        }
        if (const auto path = c.Find("path")) {
            if (!path->IsString()) {
                error = at + ".\"path\" must be a text";
                return nullptr;
            }
            curve.path = *path->String();
        }
        for (const DataNode& t : times->Children()) {
            const auto f = t.Float();
            // Each time is compared with the one before it. Equal neighbours pass, so 0, 0.5, 0.5
            // is accepted while 0, 0.5, 0.4 is not.
            if (!f || (!curve.times.empty() && *f < curve.times.back())) {
                error = at + ".\"times\" must be rising numbers";
                return nullptr;
            }
            curve.times.push_back(*f);
        }
        // Rotations are written as angles in degrees, so they are read into a separate list and
        // converted below, one for one, which keeps their count comparable with the times.
        std::vector<Vector3> euler;
        if (!ReadList<Vector3, 3>(c, "position", curve.positions, error) ||
            !ReadList<Vector3, 3>(c, "rotation", euler, error) ||
            !ReadList<Vector3, 3>(c, "scale", curve.scales, error)) {
            // ReadList knows only the key, so the curve's index is put in front to tell which
            // curve is wrong.
            error.insert(0, at + ": ");
            return nullptr;
        }
        for (const auto& e : euler) curve.rotations.push_back(EulerDegrees(e));
        const std::size_t n = curve.times.size();
        // A list that was left out is empty and is skipped by the test. One that is present must
        // pair with the times by index: three times with two positions fail. A curve with no times
        // is refused even when its lists are empty too.
        if ((!curve.positions.empty() && curve.positions.size() != n) ||
            (!curve.rotations.empty() && curve.rotations.size() != n) ||
            (!curve.scales.empty() && curve.scales.size() != n) || n == 0) {
            error = at + ": every list needs one value per time";
            return nullptr;
        }
        clip->curves.push_back(std::move(curve));
    }
    return clip;
}

// Builds an animator controller from its JSON file. The states are read before the transitions,
// because FindState can only check a transition's names once all the states are in the controller.
std::shared_ptr<AnimatorController> LoadController(const std::filesystem::path& file, std::string& error) {
    auto data = ReadData(file, error);
    if (!data) return nullptr;
    const DataNode j = data->Root();
    const auto states = j.Find("states");
    if (!states || !states->IsArray()) {
        error = "needs \"states\": a list";
        return nullptr;
    }
    // Reads an optional text field. It returns true with `out` unchanged when the key is missing,
    // and false only after setting `error`; the tests below depend on that pairing.
    auto text = [&](const DataNode& o, const char* key, std::string& out, const std::string& at) {
        const auto v = o.Find(key);
        if (!v) return true;
        if (!v->IsString()) {
            error = at + "." + Quoted(key) + " must be a text";
            return false;
        }
        out = *v->String();
        return true;
    };
    // Does the same for numbers, so a state without "speed" keeps the default AnimatorState gives
    // it.
    auto number = [&](const DataNode& o, const char* key, float& out, const std::string& at) {
        const auto v = o.Find(key);
        if (!v) return true;
        const auto f = v->Float();
        if (!f) {
            error = at + "." + Quoted(key) + " must be a number";
            return false;
        }
        out = *f;
        return true;
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->name = StemOf(file);
    if (!text(j, "defaultState", controller->defaultState, "")) return nullptr;
    for (std::size_t i = 0; i < states->Size(); ++i) {
        const DataNode s = states->At(i);
        const std::string at = "\"states\"[" + std::to_string(i) + "]";
        AnimatorState state;
        std::string clipPath;
        if (!s.IsObject() || !s.Has("name") || !text(s, "name", state.name, at) || !text(s, "clip", clipPath, at) ||
            !text(s, "next", state.next, at) || !number(s, "speed", state.speed, at) ||
            !number(s, "nextDuration", state.nextDuration, at)) {
            // The helpers set `error` themselves, so it is still empty only when the entry is no
            // object or has no "name". This relies on `error` being empty when the loader is
            // called.
            if (error.empty()) error = at + " needs \"name\"";
            return nullptr;
        }
        // A state may go without a clip and then has a null one. A path that is given must load,
        // or the whole controller fails.
        if (!clipPath.empty()) {
            state.clip = Resources::Load<AnimationClip>(clipPath);
            if (!state.clip) {
                error = at + ".\"clip\": no animation clip " + Quoted(clipPath);
                return nullptr;
            }
        }
        controller->states.push_back(std::move(state));
    }
    if (const auto transitions = j.Find("transitions")) {
        if (!transitions->IsArray()) {
            error = "\"transitions\" must be a list";
            return nullptr;
        }
        for (std::size_t i = 0; i < transitions->Size(); ++i) {
            const DataNode t = transitions->At(i);
            const std::string at = "\"transitions\"[" + std::to_string(i) + "]";
            AnimatorTransition tr;
            if (!t.IsObject() || !text(t, "from", tr.from, at) || !text(t, "to", tr.to, at) ||
                !text(t, "trigger", tr.trigger, at) || !number(t, "duration", tr.duration, at))
                return nullptr;
            // An empty "from" is allowed and skips the lookup, while "to" is looked up in every
            // case.
            if (controller->FindState(tr.to) < 0 || (!tr.from.empty() && controller->FindState(tr.from) < 0)) {
                error = at + " names a state that is not in \"states\"";
                return nullptr;
            }
            controller->transitions.push_back(std::move(tr));
        }
    }
    // The name was read before the states but can only be checked now that they are in place. An
    // empty one is accepted.
    if (!controller->defaultState.empty() && controller->FindState(controller->defaultState) < 0) {
        error = "\"defaultState\" names no state";
        return nullptr;
    }
    return controller;
}

} // namespace

void RegisterRenderResources() {
    // Material stands for all six types: they are registered together below, so finding its loader
    // means an earlier call has done the work.
    if (Resources::FindLoader(typeid(Material))) return;
    // Pictures decode their pixels when first used; the asset check decodes them through.
    const auto checkPicture = [](const std::filesystem::path& file, std::string& error) {
        if (Texture::LoadPng(file, Texture::Decoding::Now)) return true;
        error = "is not a PNG picture";
        return false;
    };
    Resources::RegisterLoader<Texture>(
        "texture", {".png"},
        [](const std::filesystem::path& file, std::string& error) {
            auto t = Texture::LoadPng(file);
            if (!t) error = "is not a PNG picture";
            return t;
        },
        "Resources", checkPicture);
    // Texture and Sprite both claim ".png". The requested type decides which loader runs, so the
    // same file can be loaded as either.
    Resources::RegisterLoader<Sprite>(
        "sprite", {".png"},
        [](const std::filesystem::path& file, std::string& error) {
            auto t = Texture::LoadPng(file);
            if (!t) {
                error = "is not a PNG picture";
                // The type is spelled out because a lambda without a declared return type needs
                // all its returns to agree; a plain nullptr would not compile.
                return std::shared_ptr<Sprite>();
            }
            return Sprite::Create(std::move(t));
        },
        "Resources", checkPicture);
    Resources::RegisterLoader<Material>("material", {".mat.json"}, LoadMaterial);
    Resources::RegisterLoader<Mesh>("mesh", {".mesh.json"}, LoadMesh);
    Resources::RegisterLoader<AnimationClip>("animation clip", {".anim.json"}, LoadClip);
    Resources::RegisterLoader<AnimatorController>("animator controller", {".controller.json"}, LoadController);
}

namespace {
// Initialising this constant is what runs the registration at start-up. The comma operator turns
// the void call into a value to store, and nothing reads the constant afterwards, hence
// maybe_unused.
[[maybe_unused]] const bool registered = (RegisterRenderResources(), true);
} // namespace

} // namespace vexa
