/*
 * Teaches the resource system to load textures, sprites, materials, meshes, animation clips and
 * animator controllers from files. The JSON loaders share one path: ReadJson parses the file, the
 * small Read helpers check and convert single values, and the first problem found ends the load
 * with a null result. Materials and controllers name other resources by path and fetch them
 * through Resources::Load while they are being read, so one load can set off another. The
 * registration itself runs during static initialisation, through the constant at the end.
 */
#include "platform/render/RenderResources.h"

#include "platform/data/Resources.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace vexa {
namespace {

using nlohmann::json;

// Reads a JSON file; null (with `error` set) when it does not parse.
std::optional<json> ReadJson(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    // The loaders report failure by return value, so a parse exception is caught here and its
    // message is kept as text.
    try {
        return json::parse(in);
    } catch (const json::exception& e) {
        error = std::string("is not valid JSON: ") + e.what();
        return std::nullopt;
    }
}

// The resource name of "Dir/Static.mat.json": "Static".
std::string StemOf(const std::filesystem::path& file) {
    std::string name = file.filename().string();
    // Cuts at the first dot, not the last, so that a double ending such as ".mat.json" goes as a
    // whole; "Wall.v2.mat.json" therefore becomes "Wall".
    if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

// Takes whole numbers as well as decimals, but no texts or booleans. On failure `out` keeps its
// value, so an optional setting can be read straight over its default.
bool ReadFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
}

// The list must have exactly `n` numbers. They are written to consecutive floats, so callers pass
// the address of a vector's first component. A bad third number leaves the first two already
// written, so the target must not be used after a false result.
bool ReadVector(const json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!ReadFloat(j[i], out[i])) return false;
    return true;
}

// Takes either a hex text or a list of three or four numbers. "#FF8000" has 7 characters, so the
// loop reads the pairs at 1, 3 and 5 as 255, 128 and 0, and alpha stays at 255; the result is
// about (1, 0.5, 0, 1). Numbers in a list are used as they are, with no scaling or clamping.
bool ReadColor(const json& j, Color& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        unsigned v[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const std::string pair = s.substr(1 + i * 2, 2);
            char* end = nullptr;
            v[i] = static_cast<unsigned>(std::strtoul(pair.c_str(), &end, 16));
            // strtoul stops at the first character it cannot use, so a pair like "1G" ends one
            // character early and is refused.
            if (end != pair.c_str() + 2) return false;
        }
        out = {static_cast<float>(v[0]) / 255.0f, static_cast<float>(v[1]) / 255.0f, static_cast<float>(v[2]) / 255.0f,
               static_cast<float>(v[3]) / 255.0f};
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    // Alpha starts at 1, so a list of three numbers gives an opaque colour.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!ReadFloat(j[i], c[i])) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Reads a list of N-number entries into `out`. A missing key counts as success and leaves `out` as
// it was, so callers that need the list must check for emptiness themselves. The error names the
// entry, for example "uv"[2] must be 2 numbers.
template <typename V, std::size_t N>
bool ReadList(const json& root, const char* key, std::vector<V>& out, std::string& error) {
    if (!root.contains(key)) return true;
    const json& list = root[key];
    if (!list.is_array()) {
        error = std::string("\"") + key + "\" must be a list";
        return false;
    }
    out.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        V v{};
        if (!ReadVector(list[i], &v[0], N)) {
            error = std::string("\"") + key + "\"[" + std::to_string(i) + "] must be " + std::to_string(N) + " numbers";
            return false;
        }
        out.push_back(v);
    }
    return true;
}

// Only "shader" is required. Each other key overwrites one setting of the new material, so a key
// that is left out keeps the material's own default. A material that fails halfway is dropped with
// its shared pointer and never reaches the caller.
std::shared_ptr<Material> LoadMaterial(const std::filesystem::path& file, std::string& error) {
    auto doc = ReadJson(file, error);
    if (!doc) return nullptr;
    const json& j = *doc;
    // The document is const, and operator[] on a const json object requires the key to exist, so
    // `contains` has to come first in the condition. The same order is kept wherever a key is read
    // below.
    if (!j.is_object() || !j.contains("shader") || !j["shader"].is_string()) {
        error = "needs \"shader\": the name of a shader";
        return nullptr;
    }
    auto shader = Shader::Find(j["shader"].get<std::string>());
    if (!shader) {
        error = "\"shader\": no shader named \"" + j["shader"].get<std::string>() + "\"";
        return nullptr;
    }
    auto m = std::make_shared<Material>(shader);
    m->name = StemOf(file);
    if (j.contains("color") && !ReadColor(j["color"], m->color)) {
        error = "\"color\" must be [r, g, b(, a)] or \"#RRGGBB(AA)\"";
        return nullptr;
    }
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) {
            error = "\"texture\" must be a resource path";
            return nullptr;
        }
        // Goes through the texture loader registered at the end. A texture that cannot be loaded
        // fails the whole material instead of leaving it without a picture.
        m->mainTexture = Resources::Load<Texture>(j["texture"].get<std::string>());
        if (!m->mainTexture) {
            error = "\"texture\": no texture \"" + j["texture"].get<std::string>() + "\"";
            return nullptr;
        }
    }
    if (j.contains("textureScale") && !ReadVector(j["textureScale"], &m->mainTextureScale.x, 2)) {
        error = "\"textureScale\" must be [x, y]";
        return nullptr;
    }
    if (j.contains("textureOffset") && !ReadVector(j["textureOffset"], &m->mainTextureOffset.x, 2)) {
        error = "\"textureOffset\" must be [x, y]";
        return nullptr;
    }
    if (j.contains("floats")) {
        if (!j["floats"].is_object()) {
            error = "\"floats\" must be an object of numbers";
            return nullptr;
        }
        // Keys are handed to SetFloat exactly as written, so they must be spelled like the
        // shader's own names, including a leading underscore.
        for (const auto& [key, value] : j["floats"].items()) {
            float f = 0;
            if (!ReadFloat(value, f)) {
                error = "\"floats\".\"" + key + "\" must be a number";
                return nullptr;
            }
            m->SetFloat(key, f);
        }
    }
    if (j.contains("colors")) {
        if (!j["colors"].is_object()) {
            error = "\"colors\" must be an object of colours";
            return nullptr;
        }
        for (const auto& [key, value] : j["colors"].items()) {
            Color c;
            if (!ReadColor(value, c)) {
                error = "\"colors\".\"" + key + "\" must be a colour";
                return nullptr;
            }
            m->SetColor(key, c);
        }
    }
    if (j.contains("renderQueue")) {
        // The parser stores 3000.0 as a decimal, so only a number written without a fraction
        // passes.
        if (!j["renderQueue"].is_number_integer()) {
            error = "\"renderQueue\" must be a whole number";
            return nullptr;
        }
        m->renderQueue = j["renderQueue"].get<int>();
    }
    return m;
}

// Reads all lists into local vectors and checks the triangles before a Mesh is made, so no mesh is
// built with an index outside its vertices.
std::shared_ptr<Mesh> LoadMesh(const std::filesystem::path& file, std::string& error) {
    auto doc = ReadJson(file, error);
    if (!doc) return nullptr;
    const json& j = *doc;
    if (!j.is_object()) {
        error = "must be an object";
        return nullptr;
    }
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    // Read as Vector4 because ReadList fills its values through v[0]; they are converted to Color
    // further down. For this reason vertex colours must be four numbers each, and hex texts are
    // not accepted here.
    std::vector<Vector4> colors;
    if (!ReadList<Vector3, 3>(j, "vertices", vertices, error) || !ReadList<Vector2, 2>(j, "uv", uv, error) ||
        !ReadList<Vector4, 4>(j, "colors", colors, error))
        return nullptr;
    std::vector<int> triangles;
    if (j.contains("triangles")) {
        if (!j["triangles"].is_array()) {
            error = "\"triangles\" must be a list of vertex indices";
            return nullptr;
        }
        for (const auto& t : j["triangles"]) {
            if (!t.is_number_integer()) {
                error = "\"triangles\" must hold whole numbers";
                return nullptr;
            }
            triangles.push_back(t.get<int>());
        }
    }
    // With 4 vertices the valid indices are 0 to 3, and a 4 is reported as vertex 4 of 4. If
    // "vertices" is left out, any index fails.
    for (int t : triangles) {
        if (t < 0 || static_cast<std::size_t>(t) >= vertices.size()) {
            error = "\"triangles\" names vertex " + std::to_string(t) + " of " + std::to_string(vertices.size());
            return nullptr;
        }
    }
    // An empty list passes, so a mesh without triangles loads; the renderer skips such a mesh when
    // it gathers.
    if (triangles.size() % 3 != 0) {
        error = "\"triangles\" must hold three indices per triangle";
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = StemOf(file);
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(std::move(uv));
    std::vector<Color> c;
    for (const auto& v : colors) c.push_back({v.x, v.y, v.z, v.w});
    mesh->SetColors(std::move(c));
    mesh->SetTriangles(std::move(triangles));
    // The file carries no normals. They are worked out from the positions and triangles, so this
    // has to come after both have been set.
    mesh->RecalculateNormals();
    return mesh;
}

// Builds one TransformCurve per entry of "curves". Every curve needs "times"; position, rotation
// and scale are optional, but each list that is present must run parallel to the times.
std::shared_ptr<AnimationClip> LoadClip(const std::filesystem::path& file, std::string& error) {
    auto doc = ReadJson(file, error);
    if (!doc) return nullptr;
    const json& j = *doc;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = StemOf(file);
    if (!j.is_object() || !j.contains("length") || !ReadFloat(j["length"], clip->length) || clip->length < 0) {
        error = "needs \"length\": seconds, 0 or more";
        return nullptr;
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = "\"loop\" must be true or false";
            return nullptr;
        }
        clip->loop = j["loop"].get<bool>();
    }
    if (!j.contains("curves") || !j["curves"].is_array()) {
        error = "needs \"curves\": a list";
        return nullptr;
    }
    for (std::size_t i = 0; i < j["curves"].size(); ++i) {
        const json& c = j["curves"][i];
        const std::string at = "\"curves\"[" + std::to_string(i) + "]";
        TransformCurve curve;
        if (!c.is_object() || !c.contains("times") || !c["times"].is_array()) {
            error = at + " needs \"times\": a list of seconds";
            return nullptr;
        }
        if (c.contains("path")) {
            if (!c["path"].is_string()) {
                error = at + ".\"path\" must be a text";
                return nullptr;
            }
            curve.path = c["path"].get<std::string>();
        }
        for (const auto& t : c["times"]) {
            float f = 0;
            // Equal neighbours are allowed: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4 is refused.
            if (!ReadFloat(t, f) || (!curve.times.empty() && f < curve.times.back())) {
                error = at + ".\"times\" must be rising numbers";
                return nullptr;
            }
            curve.times.push_back(f);
        }
        std::vector<Vector3> euler;
        // The reads stop at the first failure, so `error` holds that list's message and only needs
        // the curve put in front, as in "curves"[1]: "scale"[0] must be 3 numbers.
        if (!ReadList<Vector3, 3>(c, "position", curve.positions, error) || !ReadList<Vector3, 3>(c, "rotation", euler, error) ||
            !ReadList<Vector3, 3>(c, "scale", curve.scales, error)) {
            error = at + ": " + error;
            return nullptr;
        }
        // The file gives angles in degrees; they are converted once here, so the clip holds only
        // the converted rotations.
        for (const auto& e : euler) curve.rotations.push_back(EulerDegrees(e));
        const std::size_t n = curve.times.size();
        // Each list is either empty, meaning the curve does not touch that part, or exactly as
        // long as the times. Three times with two positions are refused, and so is a curve without
        // any times.
        if ((!curve.positions.empty() && curve.positions.size() != n) || (!curve.rotations.empty() && curve.rotations.size() != n) ||
            (!curve.scales.empty() && curve.scales.size() != n) || n == 0) {
            error = at + ": every list needs one value per time";
            return nullptr;
        }
        clip->curves.push_back(std::move(curve));
    }
    return clip;
}

// States are read before transitions because FindState searches the states collected so far.
// "defaultState" is read first but can only be checked at the end, for the same reason.
std::shared_ptr<AnimatorController> LoadController(const std::filesystem::path& file, std::string& error) {
    auto doc = ReadJson(file, error);
    if (!doc) return nullptr;
    const json& j = *doc;
    if (!j.is_object() || !j.contains("states") || !j["states"].is_array()) {
        error = "needs \"states\": a list";
        return nullptr;
    }
    // Like `number` below, returns true for a missing key and leaves `out` alone, so false means
    // only that the key is there with the wrong type.
    auto text = [&](const json& o, const char* key, std::string& out, const std::string& at) {
        if (!o.contains(key)) return true;
        if (!o[key].is_string()) {
            error = at + ".\"" + key + "\" must be a text";
            return false;
        }
        out = o[key].get<std::string>();
        return true;
    };
    auto number = [&](const json& o, const char* key, float& out, const std::string& at) {
        if (!o.contains(key)) return true;
        if (!ReadFloat(o[key], out)) {
            error = at + ".\"" + key + "\" must be a number";
            return false;
        }
        return true;
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->name = StemOf(file);
    if (!text(j, "defaultState", controller->defaultState, "")) return nullptr;
    for (std::size_t i = 0; i < j["states"].size(); ++i) {
        const json& s = j["states"][i];
        const std::string at = "\"states\"[" + std::to_string(i) + "]";
        AnimatorState state;
        std::string clipPath;
        if (!s.is_object() || !s.contains("name") || !text(s, "name", state.name, at) || !text(s, "clip", clipPath, at) ||
            !text(s, "next", state.next, at) || !number(s, "speed", state.speed, at) ||
            !number(s, "nextDuration", state.nextDuration, at)) {
            // A wrong type has already left its own message. An empty `error` means the entry is
            // not an object or has no name, which nothing has reported yet; this relies on `error`
            // being empty when the loader starts.
            if (error.empty()) error = at + " needs \"name\"";
            return nullptr;
        }
        // A state may go without a clip, but a clip that is named must load.
        if (!clipPath.empty()) {
            state.clip = Resources::Load<AnimationClip>(clipPath);
            if (!state.clip) {
                error = at + ".\"clip\": no animation clip \"" + clipPath + "\"";
                return nullptr;
            }
        }
        controller->states.push_back(std::move(state));
    }
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) {
            error = "\"transitions\" must be a list";
            return nullptr;
        }
        for (std::size_t i = 0; i < j["transitions"].size(); ++i) {
            const json& t = j["transitions"][i];
            const std::string at = "\"transitions\"[" + std::to_string(i) + "]";
            AnimatorTransition tr;
            if (!t.is_object() || !text(t, "from", tr.from, at) || !text(t, "to", tr.to, at) ||
                !text(t, "trigger", tr.trigger, at) || !number(t, "duration", tr.duration, at))
                return nullptr;
            // FindState gives a negative number for an unknown name. An empty "from" is let
            // through without a lookup, while "to" must name one of the states.
            if (controller->FindState(tr.to) < 0 || (!tr.from.empty() && controller->FindState(tr.from) < 0)) {
                error = at + " names a state that is not in \"states\"";
                return nullptr;
            }
            controller->transitions.push_back(std::move(tr));
        }
    }
    if (!controller->defaultState.empty() && controller->FindState(controller->defaultState) < 0) {
        error = "\"defaultState\" names no state";
        return nullptr;
    }
    return controller;
}

} // namespace

void RegisterRenderResources() {
    // The material loader stands for the whole set: if it is there, a second call returns before
    // registering anything twice.
    if (Resources::FindLoader(typeid(Material))) return;
    Resources::RegisterLoader<Texture>("texture", {".png"}, [](const std::filesystem::path& file, std::string& error) {
        auto t = Texture::LoadPng(file);
        if (!t) error = "is not a PNG picture";
        return t;
    });
    // Shares ".png" with the texture loader, so the type asked for decides which of the two runs.
    // The picture is read through LoadPng directly, not through Resources.
    Resources::RegisterLoader<Sprite>("sprite", {".png"}, [](const std::filesystem::path& file, std::string& error) {
        auto t = Texture::LoadPng(file);
        if (!t) {
            error = "is not a PNG picture";
            // Spelled out because both returns of the lambda must have the same type; a bare
            // nullptr would not compile here.
            return std::shared_ptr<Sprite>();
        }
        return Sprite::Create(std::move(t));
    });
    // These kinds are all JSON, so the middle part of the ending tells them apart.
    Resources::RegisterLoader<Material>("material", {".mat.json"}, LoadMaterial);
    Resources::RegisterLoader<Mesh>("mesh", {".mesh.json"}, LoadMesh);
    Resources::RegisterLoader<AnimationClip>("animation clip", {".anim.json"}, LoadClip);
    Resources::RegisterLoader<AnimatorController>("animator controller", {".controller.json"}, LoadController);
}

namespace {
// The comma expression turns the void call into a value that can initialise a constant, which
// makes it run before main. The registry in Resources must therefore be usable during static
// initialisation.
[[maybe_unused]] const bool registered = (RegisterRenderResources(), true);
} // namespace

} // namespace vexa
