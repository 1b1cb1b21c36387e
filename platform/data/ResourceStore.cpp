/*
 * Keeps what one engine has read from its assets folder, so that repeated loads need not touch the
 * disk, and remembers failures, so that a bad file is not read and logged again. A load looks
 * among the loaded entries, then the broken ones, then the loads in progress, and only then for a
 * file. The outcome is kept until Clear, but a path with no file is recorded nowhere, so a file
 * added later is found. Resources:: reaches the store through Running.
 */
#include "platform/data/ResourceStore.h"

#include "platform/core/Log.h"
#include "platform/core/Quoted.h"
#include "platform/data/AssetPath.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Engine.h"

namespace vexa {

namespace {
// The last store asked for, so that a load (several per spawn) skips the search of the systems.
ResourceStore* lastStore = nullptr;
Engine* lastEngine = nullptr;

// Every engine has its store from the start.
bool RegisterStandardStore() {
    Engine::AddStandardSystem([](Engine& engine) { return std::make_unique<ResourceStore>(engine); },
                              ResourceStore::kSystemOrder);
    return true;
}
[[maybe_unused]] const bool registered = RegisterStandardStore();
} // namespace

ResourceStore::ResourceStore(Engine& owner) : engine(owner) {}

ResourceStore::~ResourceStore() {
    // A later engine could be placed at the address of the one that is ending; without this reset
    // Running would take the two for the same and return the destroyed store.
    if (lastStore == this) {
        lastStore = nullptr;
        lastEngine = nullptr;
    }
    Clear();
}

ResourceStore& ResourceStore::Install(Engine& engine) { return engine.InstallSystem<ResourceStore>(engine); }

ResourceStore* ResourceStore::Find(const Engine& engine) { return engine.FindSystem<ResourceStore>(); }

ResourceStore* ResourceStore::Running() {
    if (!Engine::Exists()) return nullptr;
    Engine& running = Engine::Get();
    if (lastStore && lastEngine == &running) return lastStore;
    lastStore = &Install(running);
    lastEngine = &running;
    return lastStore;
}

const std::filesystem::path& ResourceStore::AssetsDir() const {
    static const std::filesystem::path fallback = "assets";
    return engine.Options().assetsDir.empty() ? fallback : engine.Options().assetsDir;
}

SceneObject* ResourceStore::LoadTemplate(std::string_view path) {
    if (auto it = templates.find(path); it != templates.end()) {
        if (SceneObject* loaded = it->second.Get()) return loaded;
        templates.erase(it); // someone destroyed it: read it again
    }
    if (brokenTemplates.contains(path)) return nullptr;
    // A path is in this set while its file is being read, so a hit means the file asked for
    // itself, directly or through another template. Going on would recurse without end.
    if (loadingTemplates.contains(path)) {
        Log::Error("template " + Quoted(path) +
                   " refers to itself through {\"resource\": ...}; use {\"ref\": id} inside one file");
        return nullptr;
    }
    std::filesystem::path file;
    const AssetLookup found = LocateAsset(AssetsDir(), "Resources", path, ".json", file);
    if (found != AssetLookup::File) {
        if (found == AssetLookup::Nothing) Log::Debug("no template " + Quoted(path) + " in the resource store");
        return nullptr;
    }
    const std::string key(path);
    loadingTemplates.insert(key);
    std::vector<AssetError> errors;
    SceneObject* root = SceneFile::LoadTemplate(engine.GetScene(), file, errors);
    loadingTemplates.erase(key);
    if (!root) {
        for (const AssetError& error : errors) Log::Error(error.ToString());
        // An empty list from TemplateErrors reads as no failure, so a failure that came without a
        // reason is given one.
        if (errors.empty()) errors.push_back({file.string(), "", "the template could not be loaded"});
        brokenTemplates[key] = std::move(errors);
        return nullptr;
    }
    templates[key] = root;
    return root;
}

// Runs the load first, so asking for errors can itself bring the template into the scene. A
// refused path also gives an empty list, since it is not entered in brokenTemplates.
std::vector<AssetError> ResourceStore::TemplateErrors(std::string_view path) {
    if (LoadTemplate(path)) return {};
    auto it = brokenTemplates.find(path);
    return it == brokenTemplates.end() ? std::vector<AssetError>{} : it->second;
}

std::shared_ptr<void> ResourceStore::LoadAny(std::type_index type, std::string_view path, std::string* problem) {
    auto fail = [&](std::string why) -> std::shared_ptr<void> {
        if (problem) *problem = std::move(why);
        return nullptr;
    };
    const ResourceLoader* loader = Resources::FindLoader(type);
    if (!loader) {
        Log::Warn("Resources::Load(" + Quoted(path) + "): no loader is registered for " + type.name());
        return fail("no loader is registered for this kind of resource");
    }
    // The type is part of the key, so one path can name resources of two types, each with its own
    // cache entry and failure mark.
    Key key{type, std::string(path)};
    if (auto it = resources.find(key); it != resources.end()) return it->second;
    if (brokenResources.contains(key))
        return fail("the " + loader->typeName + " " + Quoted(path) + " could not be read");
    if (loadingResources.contains(key))
        return fail("the " + loader->typeName + " " + Quoted(path) + " refers to itself");
    // The first extension that has a file decides: with .png before .jpg, an unreadable Enemy.png
    // fails the load even when Enemy.jpg lies beside it. Only a missing file moves on to the next
    // extension.
    for (const std::string& extension : loader->extensions) {
        std::filesystem::path file;
        const AssetLookup found = LocateAsset(AssetsDir(), loader->folder, path, extension, file);
        if (found == AssetLookup::Refused)
            return fail("refused path " + Quoted(path) + ": it would leave the assets folder");
        if (found == AssetLookup::Nothing) continue;
        loadingResources.insert(key);
        std::string error;
        std::shared_ptr<void> loaded = loader->load(file, error);
        loadingResources.erase(key);
        if (!loaded) {
            const std::string line = file.string() + ": " + (error.empty() ? "could not be read" : error);
            Log::Error(line);
            brokenResources.insert(key);
            return fail(line);
        }
        resources[key] = loaded;
        return loaded;
    }
    Log::Debug("no " + loader->typeName + " " + Quoted(path) + " in the resource store");
    return fail("no " + loader->typeName + " " + Quoted(path) + " in the resource store");
}

// Components that share a resource keep it alive past this call; the next load of its path reads
// the file again.
void ResourceStore::Clear() {
    templates.clear();
    brokenTemplates.clear();
    loadingTemplates.clear();
    brokenResources.clear();
    loadingResources.clear();
    // Resources may hold others: release them after the maps are consistent.
    auto released = std::move(resources);
    // A moved-from map has unspecified contents, so it is emptied explicitly before the resources
    // are released.
    resources.clear();
    released.clear();
}

} // namespace vexa
