#include "platform/data/SceneFile.h"

#include "platform/core/Log.h"
#include "platform/core/Quoted.h"
#include "platform/data/HexColor.h"
#include "platform/data/LayerNames.h"
#include "platform/data/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace vexa {

namespace {

using Json = nlohmann::json;

constexpr int kMaxDepth = 64;             // object nesting; deeper files are surely broken
constexpr std::size_t kMaxErrors = 50;    // per file; the first ones are what matters
// The largest file the game ships builds under a thousand objects and components.
std::size_t buildBudget = SceneFile::kDefaultBuildBudget;

// A key as a JSON pointer segment (RFC 6901).
std::string Segment(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string Child(const std::string& path, std::string_view key) { return path + "/" + Segment(key); }
std::string Child(const std::string& path, std::size_t index) { return path + "/" + std::to_string(index); }

bool IntegerOf(const Json& v, long long& out) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<long long>();
        return true;
    }
    if (v.is_number_float()) {
        // Some writers put 2.0 for 2; accept whole numbers within range.
        const double d = v.get<double>();
        if (std::floor(d) != d || std::fabs(d) > 9.0e15) return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

bool FloatOf(const Json& v, float& out) {
    const double d = v.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(d);
    return true;
}

template <std::size_t N>
bool Floats(const Json& v, std::array<float, N>& out) {
    if (!v.is_array() || v.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (!v[i].is_number() || !FloatOf(v[i], out[i])) return false;
    }
    return true;
}

bool ColorOf(const Json& v, Color& out) {
    if (v.is_string()) {
        const auto parsed = ParseHexColor(v.get_ref<const std::string&>());
        if (parsed) out = *parsed;
        return parsed.has_value();
    }
    std::array<float, 4> rgba{};
    std::array<float, 3> rgb{};
    if (Floats(v, rgba)) {
        out = Color{rgba[0], rgba[1], rgba[2], rgba[3]};
        return true;
    }
    if (Floats(v, rgb)) {
        out = Color{rgb[0], rgb[1], rgb[2], 1.0f};
        return true;
    }
    return false;
}

// Scene-file messages quote names with single marks: their JSON paths are full of double ones.
constexpr char kMark = '\'';

// One spelling per file, to notice a template that includes itself.
std::string Canonical(std::string_view file) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::path(file), ec);
    return ec ? std::string(file) : path.string();
}

// A field of `type` by name, looking through the base classes named with VEXA_BASE.
const FieldInfo* FindField(const std::vector<std::shared_ptr<const FieldInfo>>& fields, std::string_view name,
                           int depth = 0) {
    for (const auto& field : fields) {
        if (field->kind == FieldKind::Base) {
            if (depth < 16 && field->base) {
                if (const FieldInfo* found = FindField(field->base->fields, name, depth + 1)) return found;
            }
        } else if (field->name == name) {
            return field.get();
        }
    }
    return nullptr;
}

std::string EnumChoices(const EnumType& type) {
    std::string out;
    for (const auto& [name, value] : type.values) out += (out.empty() ? "" : ", ") + name;
    return out;
}

std::optional<Json> Parse(std::string_view text, std::string_view fileName, std::vector<AssetError>& errors) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        std::string message = e.what();
        // nlohmann's messages start with "[json.exception.parse_error.101] ".
        if (auto close = message.find("] "); message.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
            message.erase(0, close + 2);
        }
        errors.push_back(AssetError{std::string(fileName), "", "invalid JSON: " + message});
        return std::nullopt;
    }
}

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::vector<AssetError>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(AssetError{file.string(), "", "cannot be read"});
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// Builds one file's objects. Objects and components are made first (so every local id is known),
// then the fields are set; on any error Rollback destroys all that was made.
class Builder {
public:
    Builder(Scene& target, std::string_view fileName, std::vector<AssetError>& sink) : scene(target), errors(sink) {
        scopes.push_back(Scope{std::string(fileName), {}, nullptr, {}, false});
        scope = &scopes.back();
        including.push_back(Canonical(fileName));
    }

    SceneObject* BuildTemplate(const Json& root, std::string defaultName) {
        SceneObject* made = BuildObject(root, "", nullptr, 0, Mode::TemplateRoot, std::move(defaultName));
        if (made) ApplyFields();
        ReportIncludes();
        if (failed) {
            Rollback();
            return nullptr;
        }
        return made;
    }

    // With `keep` false the objects are checked, then removed (nothing of them ever runs).
    bool BuildScene(const Json& root, bool keep) {
        if (!root.is_object()) {
            Error("", "expected an object with \"objects\": [...]");
            return false;
        }
        for (const auto& [key, value] : root.items()) {
            if (key != "objects") Error(Child("", key), "unknown key " + Quoted(key, kMark) + " (a scene file has \"objects\")");
        }
        auto it = root.find("objects");
        if (it == root.end() || !it->is_array()) {
            Error("/objects", "expected an array of objects");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                BuildObject((*it)[i], Child("/objects", i), nullptr, 0, Mode::SceneRoot, "Object");
            }
            ApplyFields();
        }
        ReportIncludes();
        if (failed) {
            Rollback();
            return false;
        }
        if (!keep) {
            Rollback();
            return true;
        }
        // Roots were built inactive so nothing ran with fields unset; now they come alive.
        for (const auto& [object, active] : sceneRoots) object->SetActive(active);
        return true;
    }

    void Error(std::string where, std::string message) {
        failed = true;
        scope->failed = true;
        if (errors.size() - firstError >= kMaxErrors) return;
        errors.push_back(AssetError{scope->file, std::move(where), std::move(message)});
        if (errors.size() - firstError == kMaxErrors) {
            errors.push_back(AssetError{scope->file, "", "too many errors; stopped listing"});
        }
    }

private:
    enum class Mode { TemplateRoot, SceneRoot, Child };

    struct Target {
        SceneObject* object = nullptr;
        Component* component = nullptr;
        std::string where;
    };
    // One file's ids: an included template's ids are its own.
    struct Scope {
        std::string file;
        std::map<std::string, Target, std::less<>> ids;
        Scope* includedBy;
        std::string includedAt; // the "template" key in includedBy's file
        bool failed;
    };
    struct Pending {
        Component* component;
        const Json* fields;
        std::string where;
        Scope* scope;
    };

    // An error inside an included template is listed with that file; the including file says
    // where it included it.
    void ReportIncludes() {
        for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
            if (!it->failed || !it->includedBy) continue;
            Scope* inner = scope;
            scope = it->includedBy;
            Error(it->includedAt, "the included template " + it->file + " has errors");
            scope = inner;
        }
    }

    void SetActiveFlag(SceneObject& object, Mode mode, bool active) {
        if (mode != Mode::SceneRoot) {
            object.SetActive(active);
            return;
        }
        for (auto& entry : sceneRoots) {
            if (entry.first == &object) {
                entry.second = active;
                return;
            }
        }
        sceneRoots.emplace_back(&object, active);
    }

    // The object tree of another template file, built in place as if it were written here.
    SceneObject* Include(const Json& v, const std::string& where, SceneObject* parent, int depth, Mode mode,
                         const std::string& defaultName) {
        if (!v.is_string()) {
            Error(where, "expected a template path");
            return nullptr;
        }
        const std::string& path = v.get_ref<const std::string&>();
        const auto file = Resources::Resolve("Resources", path, ".json");
        if (!file) {
            Error(where, "no template " + Quoted(path, kMark));
            return nullptr;
        }
        const std::string key = Canonical(file->string());
        if (std::find(including.begin(), including.end(), key) != including.end()) {
            Error(where, "template " + Quoted(path, kMark) + " includes itself");
            return nullptr;
        }
        // A template included many times is read once per file being built.
        const Json* doc = nullptr;
        if (auto cached = parsed.find(key); cached != parsed.end()) {
            doc = cached->second;
        } else {
            std::vector<AssetError> readErrors;
            auto text = ReadFile(*file, readErrors);
            auto json = text ? Parse(*text, file->string(), readErrors) : std::nullopt;
            if (json) {
                docs.push_back(std::move(*json));
                doc = &docs.back();
            } else {
                for (const AssetError& e : readErrors) errors.push_back(e);
            }
            parsed.emplace(key, doc);
        }
        if (!doc) {
            Error(where, "template " + Quoted(path, kMark) + " cannot be read");
            return nullptr;
        }
        scopes.push_back(Scope{file->string(), {}, scope, where, false});
        Scope* outer = scope;
        scope = &scopes.back();
        including.push_back(key);
        const std::string name = mode == Mode::TemplateRoot ? defaultName : file->stem().string();
        SceneObject* root = BuildObject(*doc, "", parent, depth + 1, mode, name);
        including.pop_back();
        scope = outer;
        return root;
    }

    bool ReadId(const Json& j, const std::string& path, std::string& id) {
        auto it = j.find("id");
        if (it == j.end()) return false;
        if (it->is_string()) {
            id = it->get<std::string>();
        } else if (long long n = 0; it->is_number() && IntegerOf(*it, n)) {
            id = std::to_string(n);
        } else {
            Error(Child(path, "id"), "expected a string or integer id");
            return false;
        }
        if (auto previous = scope->ids.find(id); previous != scope->ids.end()) {
            Error(Child(path, "id"), "id " + Quoted(id, kMark) + " is already used at " + previous->second.where);
            return false;
        }
        return true;
    }

    SceneObject* BuildObject(const Json& j, const std::string& path, SceneObject* parent, int depth, Mode mode,
                             std::string defaultName) {
        if (!j.is_object()) {
            Error(path, "expected an object");
            return nullptr;
        }
        if (depth > kMaxDepth) {
            Error(path, "objects nested deeper than " + std::to_string(kMaxDepth));
            return nullptr;
        }
        if (!WithinBudget(path)) return nullptr;
        static const char* const kKeys[] = {"template", "overrides", "name",  "id",         "layer",   "active",
                                            "position", "rotation", "scale", "components", "children"};
        for (const auto& item : j.items()) {
            const std::string& key = item.key();
            if (std::find_if(std::begin(kKeys), std::end(kKeys), [&key](const char* k) { return key == k; }) ==
                std::end(kKeys)) {
                Error(Child(path, key), "unknown key " + Quoted(key, kMark) + " of an object");
            }
        }

        std::string name = defaultName;
        const auto nameIt = j.find("name");
        if (nameIt != j.end()) {
            if (nameIt->is_string()) name = nameIt->get<std::string>();
            else Error(Child(path, "name"), "expected a string");
        }

        SceneObject* object = nullptr;
        const auto templateIt = j.find("template");
        if (templateIt != j.end()) {
            // The keys written here apply on top of the included template's root.
            object = Include(*templateIt, Child(path, "template"), parent, depth, mode, defaultName);
            if (!object) return nullptr;
            if (nameIt != j.end() && nameIt->is_string()) object->SetName(name);
        } else if (mode == Mode::TemplateRoot) {
            object = scene.CreateTemplate(name);
            built.push_back(object);
        } else if (mode == Mode::SceneRoot) {
            object = scene.CreateObject(name);
            object->SetActive(false);
            built.push_back(object);
        } else {
            object = scene.CreateObject(name, parent);
        }

        std::string id;
        if (ReadId(j, path, id)) scope->ids.emplace(id, Target{object, nullptr, path});

        if (auto it = j.find("active"); it != j.end()) {
            if (it->is_boolean()) SetActiveFlag(*object, mode, it->get<bool>());
            else Error(Child(path, "active"), "expected true or false");
        } else if (templateIt == j.end()) {
            SetActiveFlag(*object, mode, true);
        }

        if (auto it = j.find("layer"); it != j.end()) {
            long long number = 0;
            if (it->is_string()) {
                const int layer = LayerNames::Find(it->get_ref<const std::string&>());
                if (layer >= 0) object->SetLayer(layer);
                else Error(Child(path, "layer"), "unknown layer " + Quoted(it->get<std::string>(), kMark));
            } else if (IntegerOf(*it, number) && number >= 0 && number < 32) {
                object->SetLayer(static_cast<int>(number));
            } else {
                Error(Child(path, "layer"), "expected a layer name or a number 0..31");
            }
        }

        Transform& transform = object->GetTransform();
        std::array<float, 3> xyz{};
        if (auto it = j.find("position"); it != j.end()) {
            if (Floats(*it, xyz)) transform.SetLocalPosition({xyz[0], xyz[1], xyz[2]});
            else Error(Child(path, "position"), "expected [x, y, z]");
        }
        if (auto it = j.find("rotation"); it != j.end()) {
            if (Floats(*it, xyz)) transform.SetLocalEulerAngles({xyz[0], xyz[1], xyz[2]});
            else Error(Child(path, "rotation"), "expected Euler angles in degrees [x, y, z]");
        }
        if (auto it = j.find("scale"); it != j.end()) {
            if (Floats(*it, xyz)) transform.SetLocalScale({xyz[0], xyz[1], xyz[2]});
            else if (float uniform = 0; it->is_number() && FloatOf(*it, uniform)) transform.SetLocalScale(Vector3(uniform));
            else Error(Child(path, "scale"), "expected [x, y, z] or one number");
        }

        if (auto it = j.find("overrides"); it != j.end()) {
            if (templateIt == j.end()) Error(Child(path, "overrides"), "overrides go with \"template\"");
            else Overrides(*it, Child(path, "overrides"), *object);
        }

        if (auto it = j.find("components"); it != j.end()) {
            const std::string list = Child(path, "components");
            if (!it->is_array()) {
                Error(list, "expected an array of components");
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) BuildComponent((*it)[i], Child(list, i), *object);
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            const std::string list = Child(path, "children");
            if (!it->is_array()) {
                Error(list, "expected an array of objects");
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    BuildObject((*it)[i], Child(list, i), object, depth + 1, Mode::Child, "Object");
                }
            }
        }
        return object;
    }

    // {"Enemy": {fields}, "Gun/Muzzle:Light": {fields}}: fields set on the first component of that
    // type on the included root, or on the object at that path below it. References name ids of
    // the including file.
    void Overrides(const Json& j, const std::string& path, SceneObject& root) {
        if (!j.is_object()) {
            Error(path, "expected {\"ComponentType\": {fields}, \"child/path:ComponentType\": {fields}}");
            return;
        }
        for (const auto& item : j.items()) {
            const std::string& key = item.key();
            const std::string where = Child(path, key);
            const std::size_t colon = key.rfind(':');
            const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
            SceneObject* target = &root;
            if (colon != std::string::npos) {
                Transform* found = root.GetTransform().Find(std::string_view(key).substr(0, colon));
                if (!found) {
                    Error(where, "the included template has no object " + Quoted(key.substr(0, colon), kMark));
                    continue;
                }
                target = &found->Object();
            }
            Component* component = nullptr;
            for (const auto& c : target->Components()) {
                if (c->Type().name == typeName) {
                    component = c.get();
                    break;
                }
            }
            if (!component) {
                Error(where, "no " + typeName + " there to override");
            } else if (!item.value().is_object()) {
                Error(where, "expected an object of field values");
            } else {
                pending.push_back(Pending{component, &item.value(), where, scope});
            }
        }
    }

    // Counts one more object or component; false (with one error for the file) past the budget.
    bool WithinBudget(const std::string& path) {
        if (overBudget) return false;
        if (++madeCount <= buildBudget) return true;
        overBudget = true;
        Error(path, "more than " + std::to_string(buildBudget) +
                        " objects and components: its templates include each other too many times");
        return false;
    }

    void BuildComponent(const Json& j, const std::string& path, SceneObject& object) {
        if (!WithinBudget(path)) return;
        if (!j.is_object()) {
            Error(path, "expected a component {\"type\": ..., \"fields\": {...}}");
            return;
        }
        for (const auto& [key, value] : j.items()) {
            if (key != "type" && key != "id" && key != "enabled" && key != "fields") {
                Error(Child(path, key), "unknown key " + Quoted(key, kMark) + " of a component (its fields go in \"fields\")");
            }
        }
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) {
            Error(Child(path, "type"), "expected the component's type name");
            return;
        }
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) {
            Error(Child(path, "type"), "unknown component type " + Quoted(typeName, kMark));
            return;
        }
        if (!type->create) {
            Error(Child(path, "type"), "component type " + Quoted(typeName, kMark) + " cannot be made from a file");
            return;
        }
        Component* component = object.AddComponent(*type);
        if (!component) {
            Error(Child(path, "type"), "could not add a " + typeName);
            return;
        }
        std::string id;
        if (ReadId(j, path, id)) scope->ids.emplace(id, Target{nullptr, component, path});
        if (auto it = j.find("enabled"); it != j.end()) {
            if (it->is_boolean()) component->SetEnabled(it->get<bool>());
            else Error(Child(path, "enabled"), "expected true or false");
        }
        if (auto it = j.find("fields"); it != j.end()) {
            if (it->is_object()) pending.push_back(Pending{component, &*it, Child(path, "fields"), scope});
            else Error(Child(path, "fields"), "expected an object of field values");
        }
    }

    void ApplyFields() {
        Scope* outer = scope;
        for (const Pending& p : pending) {
            scope = p.scope;
            const ComponentType& type = p.component->Type();
            for (const auto& [key, value] : p.fields->items()) {
                const std::string where = Child(p.where, key);
                const FieldInfo* field = FindField(type.fields, key);
                if (!field) {
                    Error(where, "unknown field " + Quoted(key, kMark) + " of " + type.name);
                    continue;
                }
                ApplyField(*field, field->address(static_cast<void*>(p.component)), value, where, 0);
            }
        }
        scope = outer;
    }

    // A field's value, checked against the field's range when it has one.
    void ApplyField(const FieldInfo& field, void* storage, const Json& v, const std::string& where, int depth) {
        const FieldInfo* outer = rangedField;
        rangedField = field.ranged ? &field : nullptr;
        ApplyValue(*field.type, storage, v, where, depth);
        rangedField = outer;
    }

    bool InFieldRange(double n, const std::string& where) {
        if (!rangedField || (n >= rangedField->minimum && n <= rangedField->maximum)) return true;
        Error(where, NumberText(n) + " is outside " + NumberText(rangedField->minimum) + ".." +
                         NumberText(rangedField->maximum) + ", the values " + rangedField->name + " takes");
        return false;
    }

    // Whole numbers in full (a mark of -2147483648 reads as written), others as %g does.
    static std::string NumberText(double n) {
        if (std::trunc(n) == n && std::fabs(n) < 1e15) return std::to_string(static_cast<long long>(n));
        std::ostringstream text;
        text << n;
        return text.str();
    }

    void ApplyValue(const ValueType& t, void* storage, const Json& v, const std::string& where, int depth) {
        if (depth > kMaxDepth) {
            Error(where, "values nested too deeply");
            return;
        }
        switch (t.kind) {
        case FieldKind::Bool:
            if (v.is_boolean()) *static_cast<bool*>(storage) = v.get<bool>();
            else Error(where, "expected true or false");
            return;
        case FieldKind::Int: {
            long long n = 0;
            if (!IntegerOf(v, n)) Error(where, "expected an integer");
            else if (!t.setInteger(storage, n)) Error(where, std::to_string(n) + " is out of range");
            else InFieldRange(static_cast<double>(n), where);
            return;
        }
        case FieldKind::Float:
            if (!v.is_number()) Error(where, "expected a number");
            else if (!t.setFloat(storage, v.get<double>())) Error(where, v.dump() + " is out of range");
            else InFieldRange(v.get<double>(), where);
            return;
        case FieldKind::String:
            if (v.is_string()) *static_cast<std::string*>(storage) = v.get<std::string>();
            else Error(where, "expected a string");
            return;
        case FieldKind::Vec2: {
            std::array<float, 2> a{};
            if (Floats(v, a)) *static_cast<Vector2*>(storage) = {a[0], a[1]};
            else Error(where, "expected [x, y]");
            return;
        }
        case FieldKind::Vec3: {
            std::array<float, 3> a{};
            if (Floats(v, a)) *static_cast<Vector3*>(storage) = {a[0], a[1], a[2]};
            else Error(where, "expected [x, y, z]");
            return;
        }
        case FieldKind::Vec4: {
            std::array<float, 4> a{};
            if (Floats(v, a)) *static_cast<Vector4*>(storage) = {a[0], a[1], a[2], a[3]};
            else Error(where, "expected [x, y, z, w]");
            return;
        }
        case FieldKind::Quat: {
            std::array<float, 3> a{};
            if (Floats(v, a)) *static_cast<Quaternion*>(storage) = EulerDegrees(a[0], a[1], a[2]);
            else Error(where, "expected Euler angles in degrees [x, y, z]");
            return;
        }
        case FieldKind::Color:
            if (!ColorOf(v, *static_cast<Color*>(storage))) {
                Error(where, "expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\" / \"#RRGGBBAA\"");
            }
            return;
        case FieldKind::Enum: ApplyEnum(t, storage, v, where); return;
        case FieldKind::Array:
            if (!v.is_array()) {
                Error(where, "expected an array");
                return;
            }
            t.resize(storage, v.size());
            for (std::size_t i = 0; i < v.size(); ++i) ApplyValue(*t.element, t.at(storage, i), v[i], Child(where, i), depth + 1);
            return;
        case FieldKind::Struct:
            if (t.structType->fields.empty()) {
                Error(where, "the type " + t.structType->name + " has no registered fields (VEXA_REGISTER_STRUCT)");
                return;
            }
            if (!v.is_object()) {
                Error(where, "expected an object of " + t.structType->name + " fields");
                return;
            }
            for (const auto& [key, value] : v.items()) {
                const FieldInfo* field = FindField(t.structType->fields, key);
                if (!field) Error(Child(where, key), "unknown field " + Quoted(key, kMark) + " of " + t.structType->name);
                else ApplyField(*field, field->address(storage), value, Child(where, key), depth + 1);
            }
            return;
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: ApplyRef(t, storage, v, where); return;
        case FieldKind::Resource: {
            if (v.is_null()) {
                t.setResource(storage, nullptr);
                return;
            }
            if (!v.is_string()) {
                Error(where, "expected a resource path (a string) or null");
                return;
            }
            std::string problem;
            auto loaded = Resources::LoadAny(t.resource, v.get_ref<const std::string&>(), &problem);
            if (loaded) t.setResource(storage, std::move(loaded));
            else Error(where, problem);
            return;
        }
        case FieldKind::Base: return;
        }
    }

    void ApplyEnum(const ValueType& t, void* storage, const Json& v, const std::string& where) {
        const EnumType& e = *t.enumType;
        long long n = 0;
        if (v.is_string()) {
            const std::string& name = v.get_ref<const std::string&>();
            if (e.values.empty()) {
                Error(where, "no value names are registered for " + e.name + "; write a number");
            } else if (const long long* value = e.FindValue(name)) {
                t.setInteger(storage, *value);
            } else {
                Error(where, Quoted(name, kMark) + " is not a value of " + e.name + " (" + EnumChoices(e) + ")");
            }
        } else if (IntegerOf(v, n)) {
            if (!e.values.empty() && !e.HasValue(n)) {
                Error(where, std::to_string(n) + " is not a value of " + e.name + " (" + EnumChoices(e) + ")");
            } else if (!t.setInteger(storage, n)) {
                Error(where, std::to_string(n) + " is out of range");
            }
        } else {
            Error(where, "expected a value name or number of " + e.name);
        }
    }

    void ApplyRef(const ValueType& t, void* storage, const Json& v, const std::string& where) {
        RefBase& ref = *t.asRef(storage);
        const bool wantsObject = t.kind == FieldKind::ObjectRef;
        const std::string wanted = wantsObject ? "an object" : "a " + t.target->name;
        if (v.is_null()) {
            ref.SetHandleId({});
            return;
        }
        if (!v.is_object() || v.size() != 1 || (!v.contains("ref") && !v.contains("resource"))) {
            Error(where, "expected {\"ref\": id}, {\"resource\": \"path\"} or null");
            return;
        }
        if (auto it = v.find("resource"); it != v.end()) {
            if (!it->is_string()) {
                Error(Child(where, "resource"), "expected a template path");
                return;
            }
            const std::string& path = it->get_ref<const std::string&>();
            SceneObject* root = Resources::LoadTemplate(path);
            if (!root) {
                Error(Child(where, "resource"), "no template " + Quoted(path, kMark) + " could be loaded");
                return;
            }
            if (wantsObject) {
                ref.SetHandleId(root->Id());
            } else if (Component* c = t.findOn(*root)) {
                ref.SetHandleId(c->Id());
            } else {
                Error(Child(where, "resource"), "the root of template " + Quoted(path, kMark) + " has no " + t.target->name);
            }
            return;
        }
        const Json& idValue = v["ref"];
        std::string id;
        long long n = 0;
        if (idValue.is_string()) id = idValue.get<std::string>();
        else if (IntegerOf(idValue, n)) id = std::to_string(n);
        else {
            Error(Child(where, "ref"), "expected a string or integer id");
            return;
        }
        auto found = scope->ids.find(id);
        if (found == scope->ids.end()) {
            Error(Child(where, "ref"), "dangling reference: no object or component has id " + Quoted(id, kMark));
            return;
        }
        const Target& target = found->second;
        if (wantsObject) {
            if (target.object) ref.SetHandleId(target.object->Id());
            else Error(Child(where, "ref"), Quoted(id, kMark) + " is a component; expected an object");
            return;
        }
        if (target.component) {
            if (t.accepts(*target.component)) ref.SetHandleId(target.component->Id());
            else Error(Child(where, "ref"), Quoted(id, kMark) + " is a " + target.component->Type().name + "; expected " + wanted);
        } else if (Component* c = t.findOn(*target.object)) {
            ref.SetHandleId(c->Id());
        } else {
            Error(Child(where, "ref"), "object " + Quoted(id, kMark) + " has no " + t.target->name);
        }
    }

    void Rollback() {
        for (SceneObject* object : built) scene.Destroy(object);
        built.clear();
        sceneRoots.clear();
    }

    Scene& scene;
    std::vector<AssetError>& errors;
    std::size_t firstError = errors.size();
    bool failed = false;
    std::deque<Scope> scopes; // stable addresses: Pending and Scope point into it
    Scope* scope = nullptr;
    std::deque<Json> docs;    // included files; Pending points into them
    std::map<std::string, const Json*> parsed; // by file; null when it did not parse
    std::vector<std::string> including;
    std::vector<Pending> pending;
    std::vector<SceneObject*> built;
    std::vector<std::pair<SceneObject*, bool>> sceneRoots;
    const FieldInfo* rangedField = nullptr; // the field whose value is being set, when it has a range
    std::size_t madeCount = 0;              // objects and components built, against the budget
    bool overBudget = false;
};

} // namespace

void SceneFile::SetBuildBudget(std::size_t objectsAndComponents) { buildBudget = objectsAndComponents; }
std::size_t SceneFile::BuildBudget() { return buildBudget; }

SceneObject* SceneFile::ParseTemplate(Scene& scene, std::string_view text, std::string_view fileName,
                                      std::vector<AssetError>& errors) {
    auto json = Parse(text, fileName, errors);
    if (!json) return nullptr;
    std::string defaultName = std::filesystem::path(fileName).stem().string();
    return Builder(scene, fileName, errors).BuildTemplate(*json, std::move(defaultName));
}

bool SceneFile::ParseScene(Scene& scene, std::string_view text, std::string_view fileName,
                           std::vector<AssetError>& errors, bool keep) {
    auto json = Parse(text, fileName, errors);
    if (!json) return false;
    return Builder(scene, fileName, errors).BuildScene(*json, keep);
}

SceneObject* SceneFile::LoadTemplate(Scene& scene, const std::filesystem::path& file, std::vector<AssetError>& errors) {
    auto text = ReadFile(file, errors);
    return text ? ParseTemplate(scene, *text, file.string(), errors) : nullptr;
}

namespace {

// The last scene file read, parsed: every reload of the main scene builds from the same document,
// so it is parsed once, and again only when the file changes on disk.
struct ParsedScene {
    std::filesystem::path file;
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    std::shared_ptr<const Json> document;
};

std::shared_ptr<const Json> ParsedSceneFile(const std::filesystem::path& file, std::vector<AssetError>& errors) {
    static ParsedScene last;
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (!ec && last.document && last.file == file && last.written == written && last.size == size) {
        return last.document;
    }
    auto text = ReadFile(file, errors);
    if (!text) return nullptr;
    auto json = Parse(*text, file.string(), errors);
    if (!json) return nullptr;
    auto document = std::make_shared<const Json>(std::move(*json));
    if (!ec) last = ParsedScene{file, written, size, document};
    return document;
}

} // namespace

bool SceneFile::LoadScene(Scene& scene, const std::filesystem::path& file, std::vector<AssetError>& errors) {
    const std::shared_ptr<const Json> document = ParsedSceneFile(file, errors);
    return document && Builder(scene, file.string(), errors).BuildScene(*document, true);
}

bool SceneFile::CheckScene(Scene& scene, const std::filesystem::path& file, std::vector<AssetError>& errors) {
    auto text = ReadFile(file, errors);
    return text && ParseScene(scene, *text, file.string(), errors, false);
}

std::filesystem::path SceneFile::SceneFilePath(std::string_view name) {
    return Resources::Resolve("Scenes", name, ".json").value_or(std::filesystem::path{});
}

void SceneFile::InstallSceneLoader(Engine& engine) {
    engine.SetSceneLoader([](std::string_view name, Scene& scene) {
        const std::filesystem::path file = SceneFilePath(name);
        if (file.empty()) {
            Log::Error("no scene called \"" + std::string(name) + "\" (looked for " +
                       (Resources::AssetsDir() / "Scenes" / (std::string(name) + ".json")).string() + ")");
            return false;
        }
        std::vector<AssetError> errors;
        if (LoadScene(scene, file, errors)) return true;
        for (const AssetError& error : errors) Log::Error(error.ToString());
        return false;
    });
}

} // namespace vexa
