#pragma once

#include "platform/data/AssetError.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Ref.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace vexa {

class Engine;
class SceneObject;

// What one engine has loaded from its assets folder: templates (weak references, the scene owns
// them), other resources (shared with the components that hold them) and the paths that failed.
// The engine owns it (made with the engine, ended with it); Resources:: forwards to the running
// engine's.
class ResourceStore final : public EngineSystem {
public:
    // First among the systems: it has no frame work, and it lets go of what it holds before the
    // systems that made it (renderer, audio) end.
    static constexpr int kSystemOrder = -2000;

    explicit ResourceStore(Engine& owner);
    ~ResourceStore() override;
    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    // The engine's store. Every engine makes one when it is constructed; this installs one only
    // for an engine made before the store's module registered it.
    static ResourceStore& Install(Engine& engine);
    // The engine's store; null only for an engine made before the module registered it.
    static ResourceStore* Find(const Engine& engine);
    // The running engine's store; nullptr when no engine runs.
    static ResourceStore* Running();

    SceneObject* LoadTemplate(std::string_view path);
    std::vector<AssetError> TemplateErrors(std::string_view path);
    std::shared_ptr<void> LoadAny(std::type_index type, std::string_view path, std::string* problem);
    // Forgets every loaded resource (templates stay in the scene until it ends).
    void Clear();

private:
    using Key = std::pair<std::type_index, std::string>;
    // The owning engine's assets folder ("assets" when its options leave it unset).
    const std::filesystem::path& AssetsDir() const;

    Engine& engine;
    std::map<std::string, Ref<SceneObject>, std::less<>> templates;
    // Templates whose file did not load, with the errors (logged once, kept for TemplateErrors).
    std::map<std::string, std::vector<AssetError>, std::less<>> brokenTemplates;
    std::set<std::string, std::less<>> loadingTemplates;
    std::map<Key, std::shared_ptr<void>> resources;
    std::set<Key> brokenResources;
    std::set<Key> loadingResources;
};

} // namespace vexa
