#pragma once

#include "platform/data/AssetError.h"

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vexa {

class Engine;
class Scene;
class SceneObject;

// Reads scene and template files (JSON; the format is described in docs/scene-files.md).
// A template file holds one object tree; a scene file holds {"objects": [...]} at the root.
// Loading checks every type, field, value and reference against the component registry. On any
// error nothing is left behind (what was built is destroyed before the call returns) and
// `errors` names the file and the JSON path of each problem.
class SceneFile {
public:
    // Objects and components one file may build, its included templates counted each time they
    // are included (templates that include each other many times would grow without limit).
    // The game keeps the default; the fuzzer lowers it so that running into it stays quick.
    static constexpr std::size_t kDefaultBuildBudget = 50000;
    static void SetBuildBudget(std::size_t objectsAndComponents);
    static std::size_t BuildBudget();

    // A new template (see Scene::CreateTemplate), or nullptr.
    static SceneObject* LoadTemplate(Scene& scene, const std::filesystem::path& file, std::vector<AssetError>& errors);
    // Adds the file's objects at the scene's root and activates them; false when nothing was added.
    static bool LoadScene(Scene& scene, const std::filesystem::path& file, std::vector<AssetError>& errors);
    // Checks a scene file as LoadScene would, then removes what it built; nothing of it runs.
    static bool CheckScene(Scene& scene, const std::filesystem::path& file, std::vector<AssetError>& errors);

    // The same from text in memory; `fileName` names it in errors.
    static SceneObject* ParseTemplate(Scene& scene, std::string_view text, std::string_view fileName,
                                      std::vector<AssetError>& errors);
    static bool ParseScene(Scene& scene, std::string_view text, std::string_view fileName,
                           std::vector<AssetError>& errors, bool keep = true);

    // The file of the scene called `name`: assets/Scenes/<name>.json (empty when the name would
    // leave the assets folder or no such file exists).
    static std::filesystem::path SceneFilePath(std::string_view name);
    // Makes `engine` load the scenes it has no builder for from their scene files, logging errors.
    static void InstallSceneLoader(Engine& engine);
};

} // namespace vexa
