#pragma once

#include "platform/data/AssetError.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace vexa {

class SceneObject;

// How one class of resource is read from the assets folder. A module that owns a resource class
// (materials, audio clips, textures, sprites, shaders) registers one with Resources::RegisterLoader.
struct ResourceLoader {
    std::string typeName;                // for messages: "material", "audio clip"
    std::string folder = "Resources";    // where paths start, under the assets folder
    std::vector<std::string> extensions; // tried in order: {".png", ".jpg"}; the first file found wins
    // Reads `file`; on failure returns null and says why in `error` (the store adds the file name).
    std::function<std::shared_ptr<void>(const std::filesystem::path& file, std::string& error)> load;
    // Reads `file` through as the asset check does, for a loader that leaves part of the work to
    // the first use (a picture's pixels); false with the reason in `error`. Unset: `load` checks.
    std::function<bool(const std::filesystem::path& file, std::string& error)> check;
};

// The game's data by path relative to assets/Resources, without extension ("Enemy",
// "LevelStyle0/Background"). Templates come from .json template files; other classes come from
// their registered loaders. Each resource is read once and kept by the running engine's
// ResourceStore until that engine ends; these functions forward to it.
// A path that finds nothing gives empty; a path that would leave the assets folder (.., absolute,
// a symbolic link pointing outside) is refused with a warning.
class Resources {
public:
    // The template at `path`, or nullptr. Copy it with Instantiate.
    static SceneObject* LoadTemplate(std::string_view path);

    // Why the template at `path` did not load: its file's errors with their JSON paths. Empty when
    // it loads, and when there is no such file (a missing template is not an error by itself).
    static std::vector<AssetError> TemplateErrors(std::string_view path);

    // Load<SceneObject> is LoadTemplate; any other class goes through its registered loader and
    // comes back as std::shared_ptr<T> (empty when nothing is found).
    template <typename T>
    static auto Load(std::string_view path) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return LoadTemplate(path);
        } else {
            return std::static_pointer_cast<T>(LoadAny(std::type_index(typeid(T)), path));
        }
    }

    // The untyped form of Load; when it fails and `problem` is given, it says why.
    static std::shared_ptr<void> LoadAny(std::type_index type, std::string_view path, std::string* problem = nullptr);

    // Makes `T` loadable by path. `load` reads one file; see ResourceLoader.
    template <typename T>
    static void RegisterLoader(std::string typeName, std::vector<std::string> extensions,
                               std::function<std::shared_ptr<T>(const std::filesystem::path&, std::string&)> load,
                               std::string folder = "Resources",
                               std::function<bool(const std::filesystem::path&, std::string&)> check = {}) {
        ResourceLoader loader;
        loader.typeName = std::move(typeName);
        loader.folder = std::move(folder);
        loader.check = std::move(check);
        loader.extensions = std::move(extensions);
        loader.load = [read = std::move(load)](const std::filesystem::path& file, std::string& error) {
            return std::static_pointer_cast<void>(read(file, error));
        };
        RegisterLoader(std::type_index(typeid(T)), std::move(loader));
    }
    static void RegisterLoader(std::type_index type, ResourceLoader loader);
    static const ResourceLoader* FindLoader(std::type_index type);
    // Every registered loader (the asset check walks their folders).
    static std::vector<std::pair<std::type_index, const ResourceLoader*>> Loaders();

    // The file `path` + `extension` names under assets/`folder`, when it exists and stays inside
    // the assets folder. A path that tries to leave it is refused with a warning; a path that
    // names nothing is empty without a word.
    static std::optional<std::filesystem::path> Resolve(std::string_view folder, std::string_view path,
                                                        std::string_view extension);
    // The assets folder: the engine's EngineOptions::assetsDir ("assets" when unset). Valid while
    // that engine runs.
    static const std::filesystem::path& AssetsDir();

    // Forgets every loaded resource (templates stay in the scene until it ends). The store also
    // goes with the engine that owns it.
    static void Clear();
};

} // namespace vexa
