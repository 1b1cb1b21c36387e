#include "platform/data/Resources.h"

#include "platform/core/Log.h"
#include "platform/core/Quoted.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Engine.h"

#include <map>
#include <set>
#include <utility>

namespace vexa {

namespace {

using ResourceKey = std::pair<std::type_index, std::string>;

// What has been loaded for the running engine. Templates are weak references (the scene owns
// them); other resources are shared with the components that hold them.
struct Cache {
    Ref<SceneObject> anchor; // marks the engine this cache belongs to
    std::map<std::string, Ref<SceneObject>, std::less<>> templates;
    // Templates whose file did not load, with the errors (logged once, kept for TemplateErrors).
    std::map<std::string, std::vector<AssetError>, std::less<>> brokenTemplates;
    std::set<std::string, std::less<>> loadingTemplates;
    std::map<ResourceKey, std::shared_ptr<void>> resources;
    std::set<ResourceKey> brokenResources;
    std::set<ResourceKey> loadingResources;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

std::map<std::type_index, ResourceLoader>& TheLoaders() {
    static std::map<std::type_index, ResourceLoader> loaders;
    return loaders;
}

void ForgetAll() {
    Cache& cache = TheCache();
    cache.anchor = nullptr;
    cache.templates.clear();
    cache.brokenTemplates.clear();
    cache.loadingTemplates.clear();
    cache.brokenResources.clear();
    cache.loadingResources.clear();
    // Resources may hold others: release them after the maps are consistent.
    auto resources = std::move(cache.resources);
    cache.resources.clear();
    resources.clear();
}

// Lives on a hidden template of the engine's scene: when the engine ends, so does the cache.
class ResourceScope final : public Component {
public:
    ~ResourceScope() override {
        // Only when the cache is this engine's (a live anchor belongs to another engine).
        if (!TheCache().anchor.Get()) ForgetAll();
    }
};

// The cache for the running engine (a new engine starts with an empty one); false without one.
bool EnsureScope() {
    if (!Engine::Exists()) return false;
    Cache& cache = TheCache();
    SceneObject* anchor = cache.anchor.Get();
    if (!anchor || &anchor->GetScene() != &Engine::Get().GetScene()) {
        ForgetAll();
        anchor = Engine::Get().GetScene().CreateTemplate("(resource store)");
        anchor->AddComponent<ResourceScope>();
        cache.anchor = anchor;
    }
    return true;
}

enum class Found { File, Nothing, Refused };

// A path is a relative, slash-separated list of names; "..", "." and empty names are not names.
Found CheckPath(std::string_view path) {
    if (path.empty()) return Found::Nothing;
    if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || (path.size() > 1 && path[1] == ':')) {
        return Found::Refused;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (name == "..") return Found::Refused;
        if (name.empty() || name == ".") return Found::Nothing;
        start = end + 1;
    }
    return Found::File;
}

bool IsInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue; // a trailing separator
        if (f == file.end() || *f != *d) return false;
    }
    return true;
}

// Whether `folder`, a component of `path` or the file itself is a symbolic link below `assets`
// (`path` has passed CheckPath: plain names, no "." or "..").
bool LinkBelow(const std::filesystem::path& assets, std::string_view folder, std::string_view path,
               std::string_view extension) {
    std::error_code ec;
    std::filesystem::path at = assets;
    auto isLink = [&](const std::filesystem::path& p) {
        return std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::symlink;
    };
    for (const std::filesystem::path& name : std::filesystem::path(folder)) {
        at /= name;
        if (isLink(at)) return true;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) break;
        at /= std::string(path.substr(start, end - start));
        if (isLink(at)) return true;
        start = end + 1;
    }
    std::string leaf(path.substr(start));
    leaf.append(extension);
    at /= leaf;
    return isLink(at);
}

Found Locate(std::string_view folder, std::string_view path, std::string_view extension,
             std::filesystem::path& file) {
    const Found shape = CheckPath(path);
    if (shape != Found::File) {
        if (shape == Found::Refused) {
            Log::Warn("refused resource path " + Quoted(path) + ": it would leave the assets folder");
        }
        return shape;
    }
    const std::filesystem::path assets = Resources::AssetsDir();
    const std::filesystem::path candidate = assets / folder / (std::string(path) + std::string(extension));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) return Found::Nothing;
    // Symbolic links may point anywhere: judge where the file really is. Without a link below the
    // assets folder the file is inside it (the common case, a few lstat calls instead of a
    // readlink for every component of both paths).
    if (!LinkBelow(assets, folder, path, extension)) {
        file = candidate;
        return Found::File;
    }
    const std::filesystem::path real = std::filesystem::canonical(candidate, ec);
    if (ec) return Found::Nothing;
    const std::filesystem::path root = std::filesystem::canonical(assets, ec);
    if (ec || !IsInside(real, root)) {
        Log::Warn("refused resource path " + Quoted(path) + ": " + candidate.string() +
                  " leads outside the assets folder");
        return Found::Refused;
    }
    file = candidate;
    return Found::File;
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
    if (Locate(folder, path, extension, file) == Found::File) return file;
    return std::nullopt;
}

SceneObject* Resources::LoadTemplate(std::string_view path) {
    if (!EnsureScope()) {
        Log::Error("Resources::LoadTemplate(" + Quoted(path) + ") needs a running engine");
        return nullptr;
    }
    Cache& cache = TheCache();
    if (auto it = cache.templates.find(path); it != cache.templates.end()) {
        if (SceneObject* loaded = it->second.Get()) return loaded;
        cache.templates.erase(it); // someone destroyed it: read it again
    }
    if (cache.brokenTemplates.contains(path)) return nullptr;
    if (cache.loadingTemplates.contains(path)) {
        Log::Error("template " + Quoted(path) +
                   " refers to itself through {\"resource\": ...}; use {\"ref\": id} inside one file");
        return nullptr;
    }
    std::filesystem::path file;
    const Found found = Locate("Resources", path, ".json", file);
    if (found != Found::File) {
        if (found == Found::Nothing) Log::Debug("no template " + Quoted(path) + " in the resource store");
        return nullptr;
    }
    const std::string key(path);
    cache.loadingTemplates.insert(key);
    std::vector<AssetError> errors;
    SceneObject* root = SceneFile::LoadTemplate(Engine::Get().GetScene(), file, errors);
    cache.loadingTemplates.erase(key);
    if (!root) {
        for (const AssetError& error : errors) Log::Error(error.ToString());
        if (errors.empty()) errors.push_back({file.string(), "", "the template could not be loaded"});
        cache.brokenTemplates[key] = std::move(errors);
        return nullptr;
    }
    cache.templates[key] = root;
    return root;
}

std::vector<AssetError> Resources::TemplateErrors(std::string_view path) {
    if (LoadTemplate(path)) return {};
    const Cache& cache = TheCache();
    auto it = cache.brokenTemplates.find(path);
    return it == cache.brokenTemplates.end() ? std::vector<AssetError>{} : it->second;
}

std::shared_ptr<void> Resources::LoadAny(std::type_index type, std::string_view path, std::string* problem) {
    auto fail = [&](std::string why) -> std::shared_ptr<void> {
        if (problem) *problem = std::move(why);
        return nullptr;
    };
    const ResourceLoader* loader = FindLoader(type);
    if (!loader) {
        Log::Warn("Resources::Load(" + Quoted(path) + "): no loader is registered for " + type.name());
        return fail("no loader is registered for this kind of resource");
    }
    if (!EnsureScope()) {
        Log::Error("Resources::Load(" + Quoted(path) + ") needs a running engine");
        return fail("no engine is running");
    }
    Cache& cache = TheCache();
    ResourceKey key{type, std::string(path)};
    if (auto it = cache.resources.find(key); it != cache.resources.end()) return it->second;
    if (cache.brokenResources.contains(key)) return fail("the " + loader->typeName + " " + Quoted(path) + " could not be read");
    if (cache.loadingResources.contains(key)) {
        return fail("the " + loader->typeName + " " + Quoted(path) + " refers to itself");
    }
    for (const std::string& extension : loader->extensions) {
        std::filesystem::path file;
        const Found found = Locate(loader->folder, path, extension, file);
        if (found == Found::Refused) return fail("refused path " + Quoted(path) + ": it would leave the assets folder");
        if (found == Found::Nothing) continue;
        cache.loadingResources.insert(key);
        std::string error;
        std::shared_ptr<void> loaded = loader->load(file, error);
        cache.loadingResources.erase(key);
        if (!loaded) {
            const std::string line = file.string() + ": " + (error.empty() ? "could not be read" : error);
            Log::Error(line);
            cache.brokenResources.insert(key);
            return fail(line);
        }
        cache.resources[key] = loaded;
        return loaded;
    }
    Log::Debug("no " + loader->typeName + " " + Quoted(path) + " in the resource store");
    return fail("no " + loader->typeName + " " + Quoted(path) + " in the resource store");
}

void Resources::RegisterLoader(std::type_index type, ResourceLoader loader) {
    TheLoaders().insert_or_assign(type, std::move(loader));
}

const ResourceLoader* Resources::FindLoader(std::type_index type) {
    auto& loaders = TheLoaders();
    auto it = loaders.find(type);
    return it == loaders.end() ? nullptr : &it->second;
}

std::vector<std::pair<std::type_index, const ResourceLoader*>> Resources::Loaders() {
    std::vector<std::pair<std::type_index, const ResourceLoader*>> all;
    for (const auto& [type, loader] : TheLoaders()) all.emplace_back(type, &loader);
    return all;
}

void Resources::Clear() {
    Cache& cache = TheCache();
    SceneObject* anchor = cache.anchor.Get();
    ForgetAll();
    cache.anchor = anchor; // the same engine keeps its scope
}

} // namespace vexa
