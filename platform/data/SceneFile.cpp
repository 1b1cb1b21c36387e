/*
 * Turns parsed JSON documents into scene objects, components and field values, either as one
 * template or as a whole scene. A Builder, used for one build, first walks the document creating
 * objects, recording ids and queueing field values, and then applies the queue, so a reference can
 * name something written further down. Included templates are built in place with an id scope of
 * their own, while sharing the error list, the budget and the queue. Mistakes are collected and
 * the walk goes on where it can; if there was one, the roots made so far are destroyed. The
 * SceneFile functions at the end read or parse a document and hand it to a Builder.
 */
#include "platform/data/SceneFile.h"

#include "platform/core/Log.h"
#include "platform/core/Quoted.h"
#include "platform/data/DataFile.h"
#include "platform/data/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace vexa {

namespace {

constexpr int kMaxDepth = 64;          // object nesting; deeper files are surely broken
constexpr std::size_t kMaxErrors = 50; // per file; the first ones are what matters
// The largest file the game ships builds under a thousand objects and components.
std::size_t buildBudget = SceneFile::kDefaultBuildBudget;

// Scene-file messages quote names with single marks: their JSON paths are full of double ones.
constexpr char kMark = '\'';

// One spelling per file, to notice a template that includes itself.
std::string Canonical(std::string_view file) {
    // weakly_canonical accepts a path whose last parts do not exist, and the error code overload
    // keeps it from throwing on a file system error. On failure the text is used as it came, so it
    // still serves as a key, though two spellings of one file would then differ.
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::path(file), ec);
    return ec ? std::string(file) : path.string();
}

// A field of `type` by name, looking through the base classes named with VEXA_BASE.
const FieldInfo* FindField(const std::vector<std::shared_ptr<const FieldInfo>>& fields, std::string_view name,
                           int depth = 0) {
    // Entries are tried in their listed order, so a base listed ahead of a field is searched first
    // and its field of the same name wins. A Base entry itself is not returned, even if its name
    // matches. The depth limit ends the search should bases ever refer back to each other.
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
    // Gives the names in the order of the table, for example "Idle, Walk, Run", with the separator
    // put before each name except the first.
    for (const auto& [name, value] : type.values) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// Builds one file's objects. Objects and components are made first (so every local id is known),
// then the fields are set; on any error Rollback destroys all that was made.
class Builder {
public:
    // The first scope stands for the file being built and has no includedBy, which is how
    // ReportIncludes knows where to stop. The file's own canonical path goes on the including
    // stack at once, so that a template naming its own file is caught at the first level.
    Builder(Scene& target, std::string_view fileName, std::vector<AssetError>& sink) : scene(target), errors(sink) {
        scopes.push_back(Scope{std::string(fileName), {}, nullptr, std::nullopt, false});
        scope = &scopes.back();
        including.push_back(Canonical(fileName));
    }

    // Fields are applied even when errors were found on the way, so that one run lists as many
    // mistakes as possible. A null root comes with an error already recorded, so the failed branch
    // covers it as well. ReportIncludes has to follow ApplyFields, because a bad field value can
    // be what marks an included file as failed.
    SceneObject* BuildTemplate(const DataNode& root, const std::string& defaultName) {
        SceneObject* made = BuildObject(root, nullptr, 0, Mode::TemplateRoot, defaultName);
        if (made) ApplyFields();
        ReportIncludes();
        if (failed) {
            Rollback();
            return nullptr;
        }
        return made;
    }

    // With `keep` false the objects are checked, then removed (nothing of them ever runs).
    bool BuildScene(const DataNode& root, bool keep) {
        if (!root.IsObject()) {
            Error("", "expected an object with \"objects\": [...]");
            return false;
        }
        root.ForEachKey([&](std::string_view key) {
            if (key != "objects") {
                // An unknown key fails the build but does not end it: the objects are still built,
                // so that their errors are listed in the same run.
                Error(*root.Find(key), "unknown key " + Quoted(key, kMark) + " (a scene file has \"objects\")");
            }
        });
        const auto objects = root.Find("objects");
        if (!objects || !objects->IsArray()) {
            Error("/objects", "expected an array of objects");
        } else {
            for (std::size_t i = 0; i < objects->Size(); ++i) {
                // The result is not needed here: a root that could not be made has already
                // recorded its error, and one that was made is tracked in built and sceneRoots.
                BuildObject(objects->At(i), nullptr, 0, Mode::SceneRoot, "Object");
            }
            ApplyFields();
        }
        ReportIncludes();
        if (failed) {
            Rollback();
            return false;
        }
        // A check goes through the same steps as a real load, references and resources included,
        // and stops short of activation. The roots are still inactive when they are destroyed.
        if (!keep) {
            Rollback();
            return true;
        }
        // Roots were built inactive so nothing ran with fields unset; now they come alive.
        for (const auto& [object, active] : sceneRoots) object->SetActive(active);
        return true;
    }

    void Error(std::string where, std::string message) {
        if (Failing()) List(std::move(where), std::move(message));
    }
    // The value's path is only worked out for an error that is listed.
    void Error(const DataNode& at, std::string message) {
        if (Failing()) List(at.Path(), std::move(message));
    }

private:
    enum class Mode { TemplateRoot, SceneRoot, Child };

    // Marks the build failed; true while errors are still listed.
    bool Failing() {
        // Both flags are set before the limit is looked at, so an error that is no longer listed
        // still makes the build roll back. The scope's flag is what later lets ReportIncludes
        // point at the including file.
        failed = true;
        scope->failed = true;
        // Counts just the entries added since this Builder began, so a list that arrives with
        // earlier errors in it does not use up this file's share.
        return errors.size() - firstError < kMaxErrors;
    }
    void List(std::string where, std::string message) {
        errors.push_back(AssetError{scope->file, std::move(where), std::move(message)});
        // The closing notice is itself an entry. After the 50th error the list grows to 51 entries
        // past firstError, Failing returns false from then on, and the notice is not repeated.
        if (errors.size() - firstError == kMaxErrors) {
            errors.push_back(AssetError{scope->file, "", "too many errors; stopped listing"});
        }
    }

    // What an id stands for. One of object and component is set and the other is null; ApplyRef
    // relies on this when it takes a null component to mean that object can be used. The node is
    // kept so that a duplicate id can report where the first one is.
    struct Target {
        SceneObject* object = nullptr;
        Component* component = nullptr;
        DataNode where;
    };
    // One file's ids: an included template's ids are its own.
    struct Scope {
        std::string file;
        std::map<std::string, Target, std::less<>> ids;
        // Null for the file the build started with; otherwise the scope that was current when the
        // template was included.
        Scope* includedBy;
        std::optional<DataNode> includedAt; // the "template" key in includedBy's file
        bool failed;
    };
    // A set of field values waiting for ApplyFields. It keeps the scope it was read in, because
    // ids and error messages belong to that file and not to the one being walked last.
    struct Pending {
        Component* component;
        DataNode fields;
        Scope* scope;
    };

    // An error inside an included template is listed with that file; the including file says
    // where it included it.
    void ReportIncludes() {
        // Going from the newest scope to the oldest visits an included file before its includer,
        // and Error marks the includer as failed in turn. If A includes B and B includes C, an
        // error in C adds one entry at B's "template" key and then one at A's.
        for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
            if (!it->failed || !it->includedBy) continue;
            Scope* inner = scope;
            // Error takes the file name from the current scope, so the including file is made
            // current for this one message.
            scope = it->includedBy;
            Error(*it->includedAt, "the included template " + it->file + " has errors");
            scope = inner;
        }
    }

    void SetActiveFlag(SceneObject& object, Mode mode, bool active) {
        // A scene root must stay inactive until its fields are set, so its flag is only noted here
        // and BuildScene applies it at the end. Children and template roots take the flag at once.
        if (mode != Mode::SceneRoot) {
            object.SetActive(active);
            return;
        }
        // A root that comes from an included template may have been noted already by the inner
        // file. Replacing that entry lets the including file's "active" win and keeps one entry
        // per root.
        for (auto& entry : sceneRoots) {
            if (entry.first == &object) {
                entry.second = active;
                return;
            }
        }
        sceneRoots.emplace_back(&object, active);
    }

    // The object tree of another template file, built in place as if it were written here.
    SceneObject* Include(const DataNode& v, SceneObject* parent, int depth, Mode mode, const std::string& defaultName) {
        const DataNode& where = v;
        if (!v.IsString()) {
            Error(where, "expected a template path");
            return nullptr;
        }
        const std::string& path = *v.String();
        const auto file = Resources::Resolve("Resources", path, ".json");
        if (!file) {
            Error(where, "no template " + Quoted(path, kMark));
            return nullptr;
        }
        const std::string key = Canonical(file->string());
        // The stack holds the files now being built, not those included before. A including B
        // twice side by side is allowed, while A including B including A is refused, which is what
        // keeps the recursion finite.
        if (std::find(including.begin(), including.end(), key) != including.end()) {
            Error(where, "template " + Quoted(path, kMark) + " includes itself");
            return nullptr;
        }
        // A template included many times is read once per file being built.
        const DataFile* doc = nullptr;
        if (auto cached = parsed.find(key); cached != parsed.end()) {
            doc = cached->second;
        } else {
            std::vector<AssetError> readErrors;
            if (auto data = DataFile::Read(*file, readErrors)) {
                // The document moves into the deque, whose elements stay put as more are added at
                // the end, so the pointers in parsed and the nodes in pending hold for the life of
                // the Builder.
                docs.push_back(std::move(*data));
                doc = &docs.back();
            } else {
                for (const AssetError& e : readErrors) errors.push_back(e);
            }
            // A failed read is remembered as null. Including the same broken file again then
            // reports the place that includes it without reading the file or listing its own
            // errors a second time.
            parsed.emplace(key, doc);
        }
        if (!doc) {
            Error(where, "template " + Quoted(path, kMark) + " cannot be read");
            return nullptr;
        }
        // From here to the restore below, ids and errors belong to the included file. There is no
        // early return in between, so the scope and the including stack are put back whether or
        // not the root could be built.
        scopes.push_back(Scope{file->string(), {}, scope, where, false});
        Scope* outer = scope;
        scope = &scopes.back();
        including.push_back(key);
        // The root of a template being loaded keeps the name its caller chose, even if it comes
        // from another file. Elsewhere the included file's stem is the default, so
        // "Props/Crate.json" gives "Crate" unless a "name" key says otherwise.
        const std::string name = mode == Mode::TemplateRoot ? defaultName : file->stem().string();
        SceneObject* root = BuildObject(doc->Root(), parent, depth + 1, mode, name);
        including.pop_back();
        scope = outer;
        return root;
    }

    // Returns true when a usable id was read; false covers both a missing id, which is no error,
    // and a bad one, which is. Integers are turned into text, so 7 and "7" are the same id and
    // clash within a file. On a clash the first owner keeps the id.
    bool ReadId(const DataNode& j, std::string& id) {
        const auto it = j.Find("id");
        if (!it) return false;
        if (const std::string* text = it->String()) {
            id = *text;
        } else if (const auto n = it->Integer()) {
            id = std::to_string(*n);
        } else {
            Error(*it, "expected a string or integer id");
            return false;
        }
        if (auto previous = scope->ids.find(id); previous != scope->ids.end()) {
            Error(*it, "id " + Quoted(id, kMark) + " is already used at " + previous->second.where.Path());
            return false;
        }
        return true;
    }

    // Makes one object with its components and children, and returns null when there is no object
    // to work on, with the error already recorded. Other mistakes, such as a bad layer, are
    // recorded and the rest of the object is still built. An included template comes back here
    // through Include with the same mode, so its root is created, and listed in built, by the
    // inner call.
    SceneObject* BuildObject(const DataNode& j, SceneObject* parent, int depth, Mode mode,
                             const std::string& defaultName) {
        const DataNode& path = j;
        if (!j.IsObject()) {
            Error(path, "expected an object");
            return nullptr;
        }
        // The root has depth 0, and both a child and an included template add 1, so a chain of
        // includes is bounded by the same limit as nested children. Depth 64 is accepted and 65 is
        // refused.
        if (depth > kMaxDepth) {
            Error(path, "objects nested deeper than " + std::to_string(kMaxDepth));
            return nullptr;
        }
        if (!WithinBudget(path)) return nullptr;
        static const char* const kKeys[] = {"template", "overrides", "name",  "id",         "layer",   "active",
                                            "position", "rotation",  "scale", "components", "children"};
        j.ForEachKey([&](std::string_view key) {
            if (std::find_if(std::begin(kKeys), std::end(kKeys), [key](const char* k) { return key == k; }) ==
                std::end(kKeys)) {
                Error(*j.Find(key), "unknown key " + Quoted(key, kMark) + " of an object");
            }
        });

        std::string name = defaultName;
        const auto nameIt = j.Find("name");
        if (nameIt) {
            if (const std::string* text = nameIt->String()) name = *text;
            else Error(*nameIt, "expected a string");
        }

        SceneObject* object = nullptr;
        const auto templateIt = j.Find("template");
        if (templateIt) {
            // The keys written here apply on top of the included template's root.
            object = Include(*templateIt, parent, depth, mode, defaultName);
            if (!object) return nullptr;
            // The name is set only if it was written here as a string. Otherwise the root keeps
            // the name the included file gave it, rather than this call's default.
            if (nameIt && nameIt->IsString()) object->SetName(name);
        } else if (mode == Mode::TemplateRoot) {
            object = scene.CreateTemplate(name);
            built.push_back(object);
        } else if (mode == Mode::SceneRoot) {
            object = scene.CreateObject(name);
            // Inactive from the start, so that components added below do not come alive before
            // ApplyFields has run. The wanted state goes through SetActiveFlag.
            object->SetActive(false);
            built.push_back(object);
        } else {
            // Children are not put in built: they hang below a root that is already there.
            object = scene.CreateObject(name, parent);
        }

        std::string id;
        // By now Include has restored the scope, so this id is recorded in the file that wrote it.
        // An included root can thus have one id in its own file and another in the including file.
        if (ReadId(j, id)) scope->ids.emplace(id, Target{object, nullptr, path});

        if (const auto it = j.Find("active")) {
            if (const auto active = it->Bool()) SetActiveFlag(*object, mode, *active);
            else Error(*it, "expected true or false");
        } else if (!templateIt) {
            SetActiveFlag(*object, mode, true);
        }

        if (const auto it = j.Find("layer")) {
            const auto number = it->Integer();
            if (const std::string* layerName = it->String()) {
                const int layer = Layers::NameToLayer(*layerName);
                if (layer >= 0) object->SetLayer(layer);
                else Error(*it, "unknown layer " + Quoted(*layerName, kMark));
            } else if (number && *number >= 0 && *number < 32) {
                object->SetLayer(static_cast<int>(*number));
            } else {
                Error(*it, "expected a layer name or a number 0..31");
            }
        }

        Transform& transform = object->GetTransform();
        if (const auto it = j.Find("position")) {
            if (const auto v = it->Vec3()) transform.SetLocalPosition(*v);
            else Error(*it, "expected [x, y, z]");
        }
        if (const auto it = j.Find("rotation")) {
            if (const auto v = it->Vec3()) transform.SetLocalEulerAngles(*v);
            else Error(*it, "expected Euler angles in degrees [x, y, z]");
        }
        if (const auto it = j.Find("scale")) {
            // A single number scales the three axes alike: 2 gives (2, 2, 2). The triple is tried
            // first.
            if (const auto v = it->Vec3()) transform.SetLocalScale(*v);
            else if (const auto uniform = it->Float()) transform.SetLocalScale(Vector3(*uniform));
            else Error(*it, "expected [x, y, z] or one number");
        }

        // Overrides come before this object's own components are added, so they can match only
        // what the included template brought along. A component listed here takes its values from
        // its own "fields".
        if (const auto it = j.Find("overrides")) {
            if (!templateIt) Error(*it, "overrides go with \"template\"");
            else Overrides(*it, *object);
        }

        if (const auto it = j.Find("components")) {
            if (!it->IsArray()) {
                Error(*it, "expected an array of components");
            } else {
                for (std::size_t i = 0; i < it->Size(); ++i) BuildComponent(it->At(i), *object);
            }
        }
        if (const auto it = j.Find("children")) {
            if (!it->IsArray()) {
                Error(*it, "expected an array of objects");
            } else {
                for (std::size_t i = 0; i < it->Size(); ++i) {
                    BuildObject(it->At(i), object, depth + 1, Mode::Child, "Object");
                }
            }
        }
        return object;
    }

    // {"Enemy": {fields}, "Gun/Muzzle:Light": {fields}}: fields set on the first component of that
    // type on the included root, or on the object at that path below it. References name ids of
    // the including file.
    void Overrides(const DataNode& j, SceneObject& root) {
        if (!j.IsObject()) {
            Error(j, "expected {\"ComponentType\": {fields}, \"child/path:ComponentType\": {fields}}");
            return;
        }
        for (const DataNode& item : j.Children()) {
            const std::string key(item.Key());
            const DataNode& where = item;
            // The last colon splits the key: "Gun/Muzzle:Light" gives the path "Gun/Muzzle" and
            // the type "Light", and a key without a colon is a type on the root itself.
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
            } else if (!item.IsObject()) {
                Error(where, "expected an object of field values");
            } else {
                // Queued behind the template's own fields, which were added while it was being
                // included, so the override is applied later and wins. If the template sets speed
                // to 3 and the override says 5, the result is 5; fields not named here keep the
                // template's values.
                pending.push_back(Pending{component, item, scope});
            }
        }
    }

    // Counts one more object or component; false (with one error for the file) past the budget.
    bool WithinBudget(const DataNode& path) {
        // Once the budget is passed, later calls fail at once without another message. That also
        // ends templates that multiply: ten includes per file, four files deep, would ask for ten
        // thousand objects while staying well inside the depth limit.
        if (overBudget) return false;
        // Included files count towards the same total. An object with a "template" key is counted
        // when it is read, and the template's root is counted again.
        if (++madeCount <= buildBudget) return true;
        overBudget = true;
        Error(path, "more than " + std::to_string(buildBudget) +
                        " objects and components: its templates include each other too many times");
        return false;
    }

    void BuildComponent(const DataNode& j, SceneObject& object) {
        const DataNode& path = j;
        if (!WithinBudget(path)) return;
        if (!j.IsObject()) {
            Error(path, "expected a component {\"type\": ..., \"fields\": {...}}");
            return;
        }
        j.ForEachKey([&](std::string_view key) {
            if (key != "type" && key != "id" && key != "enabled" && key != "fields") {
                Error(*j.Find(key),
                      "unknown key " + Quoted(key, kMark) + " of a component (its fields go in \"fields\")");
            }
        });
        const auto typeIt = j.Find("type");
        if (!typeIt || !typeIt->IsString()) {
            // The path is put together as text because the "type" key may be absent, and then
            // there is no node to take it from.
            Error(j.Path() + "/type", "expected the component's type name");
            return;
        }
        const DataNode& where = *typeIt;
        const std::string& typeName = *typeIt->String();
        ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) {
            Error(where, "unknown component type " + Quoted(typeName, kMark));
            return;
        }
        if (!type->create) {
            Error(where, "component type " + Quoted(typeName, kMark) + " cannot be made from a file");
            return;
        }
        // The component is made now and its fields wait in pending, since they may refer to ids
        // that have not been read yet.
        Component* component = object.AddComponent(*type);
        if (!component) {
            Error(where, "could not add a " + typeName);
            return;
        }
        std::string id;
        if (ReadId(j, id)) scope->ids.emplace(id, Target{nullptr, component, path});
        if (const auto it = j.Find("enabled")) {
            if (const auto enabled = it->Bool()) component->SetEnabled(*enabled);
            else Error(*it, "expected true or false");
        }
        if (const auto it = j.Find("fields")) {
            if (it->IsObject()) pending.push_back(Pending{component, *it, scope});
            else Error(*it, "expected an object of field values");
        }
    }

    // Runs once the tree is complete and the ids are known. Entries are applied in the order they
    // were queued, and overrides depend on that order. The current scope follows each entry, so a
    // reference inside an included template is looked up among that template's ids.
    void ApplyFields() {
        Scope* outer = scope;
        for (const Pending& p : pending) {
            scope = p.scope;
            const ComponentType& type = p.component->Type();
            p.fields.ForEachChild([&](const DataNode& value) {
                const FieldInfo* field = FindField(type.fields, value.Key());
                if (!field) {
                    Error(value, "unknown field " + Quoted(value.Key(), kMark) + " of " + type.name);
                    return;
                }
                ApplyField(*field, field->address(static_cast<void*>(p.component)), value, 0);
            });
        }
        scope = outer;
    }

    // A field's value, checked against the field's range when it has one.
    void ApplyField(const FieldInfo& field, void* storage, const DataNode& v, int depth) {
        // The outer range is saved because a struct field leads back here for its members. A
        // member without a range clears it for its own value, so a range on the struct does not
        // leak into them. Array elements go straight to ApplyValue and so are each checked against
        // the array field's range.
        const FieldInfo* outer = rangedField;
        rangedField = field.ranged ? &field : nullptr;
        ApplyValue(*field.type, storage, v, depth);
        rangedField = outer;
    }

    bool InFieldRange(double n, const DataNode& where) {
        // Both ends are allowed: with a range of 0..10, 10 passes and 10.5 does not. The callers
        // have stored the value by then, which does no lasting harm, as the error makes the whole
        // build roll back.
        if (!rangedField || (n >= rangedField->minimum && n <= rangedField->maximum)) return true;
        Error(where, NumberText(n) + " is outside " + NumberText(rangedField->minimum) + ".." +
                         NumberText(rangedField->maximum) + ", the values " + rangedField->name + " takes");
        return false;
    }

    // Whole numbers in full (a mark of -2147483648 reads as written), others as %g does.
    static std::string NumberText(double n) {
        // The bound keeps the cast well within long long, and doubles below it hold whole numbers
        // exactly. So 1234567 prints in full, where the stream's six digits would give
        // 1.23457e+06.
        if (std::trunc(n) == n && std::fabs(n) < 1e15) return std::to_string(static_cast<long long>(n));
        std::ostringstream text;
        text << n;
        return text.str();
    }

    // Writes one value into storage, which must point to an object of the type that t describes,
    // since the casts below are not checked. Arrays and structs call back with depth + 1. A value
    // of the wrong shape records an error and leaves the storage as it was, though elements or
    // members set before a nested error keep their new values until the rollback.
    void ApplyValue(const ValueType& t, void* storage, const DataNode& v, int depth) {
        const DataNode& where = v;
        if (depth > kMaxDepth) {
            Error(where, "values nested too deeply");
            return;
        }
        switch (t.kind) {
        case FieldKind::Bool:
            if (const auto b = v.Bool()) *static_cast<bool*>(storage) = *b;
            else Error(where, "expected true or false");
            return;
        case FieldKind::Int: {
            const auto n = v.Integer();
            if (!n) Error(where, "expected an integer");
            else if (!t.setInteger(storage, *n)) Error(where, std::to_string(*n) + " is out of range");
            else InFieldRange(static_cast<double>(*n), where);
            return;
        }
        case FieldKind::Float: {
            const auto d = v.Number();
            // A number can be written correctly and still have no usable value, so the two cases
            // get separate messages. The second quotes the text from the file, as there may be no
            // number to print.
            if (!v.IsNumber()) Error(where, "expected a number");
            else if (!d || !t.setFloat(storage, *d)) Error(where, v.Text() + " is out of range");
            else InFieldRange(*d, where);
            return;
        }
        case FieldKind::String:
            if (const std::string* text = v.String()) *static_cast<std::string*>(storage) = *text;
            else Error(where, "expected a string");
            return;
        case FieldKind::Vec2:
            if (const auto a = v.Vec2()) *static_cast<Vector2*>(storage) = *a;
            else Error(where, "expected [x, y]");
            return;
        case FieldKind::Vec3:
            if (const auto a = v.Vec3()) *static_cast<Vector3*>(storage) = *a;
            else Error(where, "expected [x, y, z]");
            return;
        case FieldKind::Vec4:
            if (const auto a = v.Vec4()) *static_cast<Vector4*>(storage) = *a;
            else Error(where, "expected [x, y, z, w]");
            return;
        case FieldKind::Quat:
            // Files give rotations as three angles, and they are converted here; four quaternion
            // components are not accepted.
            if (const auto a = v.Vec3()) *static_cast<Quaternion*>(storage) = EulerDegrees(*a);
            else Error(where, "expected Euler angles in degrees [x, y, z]");
            return;
        case FieldKind::Color:
            if (const auto c = v.ColorValue()) *static_cast<Color*>(storage) = *c;
            else Error(where, "expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\" / \"#RRGGBBAA\"");
            return;
        case FieldKind::Enum: ApplyEnum(t, storage, v); return;
        case FieldKind::Array:
            if (!v.IsArray()) {
                Error(where, "expected an array");
                return;
            }
            // The length comes from the file and is set before the elements, so that there is a
            // slot for each index. An override therefore replaces the length too: [1, 2] over
            // three elements leaves two, and [] leaves none.
            t.resize(storage, v.Size());
            for (std::size_t i = 0; i < v.Size(); ++i) ApplyValue(*t.element, t.at(storage, i), v.At(i), depth + 1);
            return;
        case FieldKind::Struct:
            if (t.structType->fields.empty()) {
                Error(where, "the type " + t.structType->name + " has no registered fields (VEXA_REGISTER_STRUCT)");
                return;
            }
            if (!v.IsObject()) {
                Error(where, "expected an object of " + t.structType->name + " fields");
                return;
            }
            // Members the file does not name are left untouched, so a struct can be given in part.
            v.ForEachChild([&](const DataNode& value) {
                const FieldInfo* field = FindField(t.structType->fields, value.Key());
                if (!field) Error(value, "unknown field " + Quoted(value.Key(), kMark) + " of " + t.structType->name);
                else ApplyField(*field, field->address(storage), value, depth + 1);
            });
            return;
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: ApplyRef(t, storage, v); return;
        case FieldKind::Resource: {
            if (v.IsNull()) {
                t.setResource(storage, nullptr);
                return;
            }
            if (!v.IsString()) {
                Error(where, "expected a resource path (a string) or null");
                return;
            }
            std::string problem;
            auto loaded = Resources::LoadAny(t.resource, *v.String(), &problem);
            if (loaded) t.setResource(storage, std::move(loaded));
            else Error(where, problem);
            return;
        }
        // FindField looks inside Base entries and does not return them, so a field lookup does not
        // lead here.
        case FieldKind::Base: return;
        }
    }

    void ApplyEnum(const ValueType& t, void* storage, const DataNode& v) {
        const DataNode& where = v;
        const EnumType& e = *t.enumType;
        if (const std::string* text = v.String()) {
            const std::string& name = *text;
            // With no names registered, a name cannot be resolved, but a number is still accepted
            // below if it fits the storage. Once names are registered, a number must match one of
            // the listed values.
            if (e.values.empty()) {
                Error(where, "no value names are registered for " + e.name + "; write a number");
            } else if (const long long* value = e.FindValue(name)) {
                t.setInteger(storage, *value);
            } else {
                Error(where, Quoted(name, kMark) + " is not a value of " + e.name + " (" + EnumChoices(e) + ")");
            }
        } else if (const auto n = v.Integer()) {
            if (!e.values.empty() && !e.HasValue(*n)) {
                Error(where, std::to_string(*n) + " is not a value of " + e.name + " (" + EnumChoices(e) + ")");
            } else if (!t.setInteger(storage, *n)) {
                Error(where, std::to_string(*n) + " is out of range");
            }
        } else {
            Error(where, "expected a value name or number of " + e.name);
        }
    }

    // Stores a handle id rather than a pointer. A "ref" is looked up in the current scope, which
    // ApplyFields has set to the file that wrote it, while a "resource" refers to the root of a
    // separately loaded template. The size test refuses an object with both keys.
    void ApplyRef(const ValueType& t, void* storage, const DataNode& v) {
        const DataNode& where = v;
        RefBase& ref = *t.asRef(storage);
        const bool wantsObject = t.kind == FieldKind::ObjectRef;
        const std::string wanted = wantsObject ? "an object" : "a " + t.target->name;
        if (v.IsNull()) {
            ref.SetHandleId({});
            return;
        }
        if (!v.IsObject() || v.Size() != 1 || (!v.Has("ref") && !v.Has("resource"))) {
            Error(where, "expected {\"ref\": id}, {\"resource\": \"path\"} or null");
            return;
        }
        if (const auto it = v.Find("resource")) {
            if (!it->IsString()) {
                Error(*it, "expected a template path");
                return;
            }
            const std::string& path = *it->String();
            SceneObject* root = Resources::LoadTemplate(path);
            if (!root) {
                Error(*it, "no template " + Quoted(path, kMark) + " could be loaded");
                return;
            }
            if (wantsObject) {
                ref.SetHandleId(root->Id());
            } else if (Component* c = t.findOn(*root)) {
                ref.SetHandleId(c->Id());
            } else {
                Error(*it, "the root of template " + Quoted(path, kMark) + " has no " + t.target->name);
            }
            return;
        }
        const DataNode idValue = *v.Find("ref");
        std::string id;
        // Integers become text in the same way as in ReadId, so {"ref": 7} finds an object whose
        // id was written as "7".
        if (const std::string* text = idValue.String()) id = *text;
        else if (const auto n = idValue.Integer()) id = std::to_string(*n);
        else {
            Error(idValue, "expected a string or integer id");
            return;
        }
        auto found = scope->ids.find(id);
        if (found == scope->ids.end()) {
            Error(idValue, "dangling reference: no object or component has id " + Quoted(id, kMark));
            return;
        }
        const Target& target = found->second;
        if (wantsObject) {
            if (target.object) ref.SetHandleId(target.object->Id());
            else Error(idValue, Quoted(id, kMark) + " is a component; expected an object");
            return;
        }
        // A component field may name a component, which must be of an accepted type, or an object,
        // on which a matching component is then looked for. An object field takes only an object's
        // id, not that of a component on it.
        if (target.component) {
            if (t.accepts(*target.component)) ref.SetHandleId(target.component->Id());
            else Error(idValue, Quoted(id, kMark) + " is a " + target.component->Type().name + "; expected " + wanted);
        } else if (Component* c = t.findOn(*target.object)) {
            ref.SetHandleId(c->Id());
        } else {
            Error(idValue, "object " + Quoted(id, kMark) + " has no " + t.target->name);
        }
    }

    void Rollback() {
        // built holds just the roots, so this relies on Destroy taking the objects below them as
        // well. sceneRoots is cleared too, because its pointers would otherwise outlive the
        // objects.
        for (SceneObject* object : built) scene.Destroy(object);
        built.clear();
        sceneRoots.clear();
    }

    Scene& scene;
    std::vector<AssetError>& errors;
    // Initialised from errors, which has to stay declared above it: members are initialised in the
    // order of declaration.
    std::size_t firstError = errors.size();
    bool failed = false;
    std::deque<Scope> scopes; // stable addresses: Pending and Scope point into it
    Scope* scope = nullptr;
    std::deque<DataFile> docs;                     // included files; Pending points into them
    std::map<std::string, const DataFile*> parsed; // by file; null when it did not parse
    std::vector<std::string> including;
    std::vector<Pending> pending;
    std::vector<SceneObject*> built;
    std::vector<std::pair<SceneObject*, bool>> sceneRoots;
    const FieldInfo* rangedField = nullptr; // the field whose value is being set, when it has a range
    std::size_t madeCount = 0;              // objects and components built, against the budget
    bool overBudget = false;
};

} // namespace

// One value shared by the Builders of the whole process and read at each count, so a change takes
// effect from the next object or component counted.
void SceneFile::SetBuildBudget(std::size_t objectsAndComponents) { buildBudget = objectsAndComponents; }
std::size_t SceneFile::BuildBudget() { return buildBudget; }

namespace {

SceneObject* BuildTemplate(Scene& scene, const DataFile& data, std::vector<AssetError>& errors) {
    const std::string defaultName = std::filesystem::path(data.Name()).stem().string();
    // The Builder is a temporary that is gone at the end of this statement, so the nodes it holds
    // do not outlive data.
    return Builder(scene, data.Name(), errors).BuildTemplate(data.Root(), defaultName);
}

// The last scene file read, parsed: every reload of the main scene builds from the same document,
// so it is parsed once, and again only when the file changes on disk.
struct ParsedScene {
    std::filesystem::path file;
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    std::optional<DataFile> document;
};

// Returns the document for a file, or nothing with the reasons in errors. One document is kept, so
// switching between two scene files parses anew each time, and a file that does not parse leaves
// the kept one in place.
std::optional<DataFile> ParsedSceneFile(const std::filesystem::path& file, std::vector<AssetError>& errors) {
    static ParsedScene last;
    std::error_code ec;
    // The time and size are taken before the file is read. If it changes in between, the new
    // content is kept under the old stamp, and the next call sees a difference and reads it again.
    // If either query fails, the kept document is neither used nor replaced.
    const auto written = std::filesystem::last_write_time(file, ec);
    const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (!ec && last.document && last.file == file && last.written == written && last.size == size) {
        return last.document;
    }
    auto document = DataFile::Read(file, errors);
    if (document && !ec) last = ParsedScene{file, written, size, document};
    return document;
}

} // namespace

SceneObject* SceneFile::ParseTemplate(Scene& scene, std::string_view text, std::string_view fileName,
                                      std::vector<AssetError>& errors) {
    const auto data = DataFile::Parse(text, fileName, errors);
    return data ? BuildTemplate(scene, *data, errors) : nullptr;
}

// With keep false the text is only checked: the result tells whether it would build, and the scene
// keeps none of the objects.
bool SceneFile::ParseScene(Scene& scene, std::string_view text, std::string_view fileName,
                           std::vector<AssetError>& errors, bool keep) {
    const auto data = DataFile::Parse(text, fileName, errors);
    return data && Builder(scene, fileName, errors).BuildScene(data->Root(), keep);
}

SceneObject* SceneFile::LoadTemplate(Scene& scene, const std::filesystem::path& file, std::vector<AssetError>& errors) {
    const auto data = DataFile::Read(file, errors);
    return data ? BuildTemplate(scene, *data, errors) : nullptr;
}

bool SceneFile::LoadScene(Scene& scene, const std::filesystem::path& file, std::vector<AssetError>& errors) {
    const auto document = ParsedSceneFile(file, errors);
    return document && Builder(scene, file.string(), errors).BuildScene(document->Root(), true);
}

// Reads the file afresh instead of using the kept document, and does not replace that document
// either.
bool SceneFile::CheckScene(Scene& scene, const std::filesystem::path& file, std::vector<AssetError>& errors) {
    const auto data = DataFile::Read(file, errors);
    return data && Builder(scene, data->Name(), errors).BuildScene(data->Root(), false);
}

std::filesystem::path SceneFile::SceneFilePath(std::string_view name) {
    // An empty path means that no such scene was found, and the loader below tests for it.
    return Resources::Resolve("Scenes", name, ".json").value_or(std::filesystem::path{});
}

void SceneFile::InstallSceneLoader(Engine& engine) {
    // The lambda captures nothing, so it can outlive this call. It answers false both for an
    // unknown scene and for one that did not build, and errors are written to the log only in
    // those cases.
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
