/*
 * Forwards loading to the running engine's store and holds the table of loaders, which belongs to
 * the process and not to an engine. Loaders can be registered before an engine exists and stay
 * through Clear and a change of engine. Loading needs a running engine and otherwise fails with a
 * logged error, while AssetsDir and Resolve also work without one.
 */
#include "platform/data/Resources.h"

#include "platform/core/Log.h"
#include "platform/core/Quoted.h"
#include "platform/data/AssetPath.h"
#include "platform/data/ResourceStore.h"
#include "platform/scene/Engine.h"

#include <map>
#include <utility>

namespace vexa {

namespace {

// A function-local static is built on first use, so other modules can register loaders from their
// own static initialisers, whatever order those run in.
std::map<std::type_index, ResourceLoader>& TheLoaders() {
    static std::map<std::type_index, ResourceLoader> loaders;
    return loaders;
}

} // namespace

const std::filesystem::path& Resources::AssetsDir() {
    if (Engine::Exists() && !Engine::Get().Options().assetsDir.empty()) return Engine::Get().Options().assetsDir;
    static const std::filesystem::path fallback = "assets";
    return fallback;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view folder, std::string_view path,
                                                        std::string_view extension) {
    std::filesystem::path file;
    if (LocateAsset(AssetsDir(), folder, path, extension, file) == AssetLookup::File) return file;
    return std::nullopt;
}

SceneObject* Resources::LoadTemplate(std::string_view path) {
    ResourceStore* store = ResourceStore::Running();
    if (!store) {
        Log::Error("Resources::LoadTemplate(" + Quoted(path) + ") needs a running engine");
        return nullptr;
    }
    return store->LoadTemplate(path);
}

std::vector<AssetError> Resources::TemplateErrors(std::string_view path) {
    ResourceStore* store = ResourceStore::Running();
    return store ? store->TemplateErrors(path) : std::vector<AssetError>{};
}

std::shared_ptr<void> Resources::LoadAny(std::type_index type, std::string_view path, std::string* problem) {
    // Checked before the engine, so a missing loader is reported as such even when no engine runs.
    // ResourceStore::LoadAny checks again for callers that reach it directly.
    if (!FindLoader(type)) {
        Log::Warn("Resources::Load(" + Quoted(path) + "): no loader is registered for " + type.name());
        if (problem) *problem = "no loader is registered for this kind of resource";
        return nullptr;
    }
    ResourceStore* store = ResourceStore::Running();
    if (!store) {
        Log::Error("Resources::Load(" + Quoted(path) + ") needs a running engine");
        if (problem) *problem = "no engine is running";
        return nullptr;
    }
    return store->LoadAny(type, path, problem);
}

void Resources::RegisterLoader(std::type_index type, ResourceLoader loader) {
    // A second registration for a type replaces the loader inside its map node, so pointers handed
    // out by FindLoader stay valid and see the new one.
    TheLoaders().insert_or_assign(type, std::move(loader));
}

const ResourceLoader* Resources::FindLoader(std::type_index type) {
    auto& loaders = TheLoaders();
    auto it = loaders.find(type);
    return it == loaders.end() ? nullptr : &it->second;
}

std::vector<std::pair<std::type_index, const ResourceLoader*>> Resources::Loaders() {
    std::vector<std::pair<std::type_index, const ResourceLoader*>> all;
    // Bound by reference so that the pointers lead to the map's own entries and not to a copy that
    // ends with the loop step.
    for (const auto& [type, loader] : TheLoaders()) all.emplace_back(type, &loader);
    return all;
}

void Resources::Clear() {
    if (ResourceStore* store = ResourceStore::Running()) store->Clear();
}

} // namespace vexa
