/*
 * Tries out the asset files on disk and gathers what goes wrong into one report. Run lists the
 * regular files, asks ClaimOf which registered loader wants each, and passes the file to that
 * loader, to the template or scene reader, or to a plain JSON read. A bad file adds its errors and
 * the loop goes on, so it does not hide problems in later ones. Templates are built in the
 * engine's own scene and destroyed again.
 */
#include "platform/data/AssetCheck.h"

#include "platform/data/DataFile.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Engine.h"

#include <algorithm>

namespace vexa {

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Compares whole path components, so "Resources2/a.json" is not under "Resources". The folder by
// itself does not count either: something must follow it.
bool StartsWithFolder(const std::filesystem::path& rel, const std::string& folder) {
    std::filesystem::path prefix(folder);
    auto r = rel.begin();
    for (const auto& part : prefix) {
        if (r == rel.end() || *r != part) return false;
        ++r;
    }
    return r != rel.end();
}

// The loader (and the extension it knows) that claims `rel`, preferring the longest extension, so
// "Hero.mat.json" goes to a ".mat.json" loader rather than being read as a template.
struct Claim {
    // std::type_index has no default constructor, so void fills the place until a loader claims
    // the file.
    std::type_index type{typeid(void)};
    const ResourceLoader* loader = nullptr;
    std::string extension;
};

Claim ClaimOf(const std::filesystem::path& rel) {
    Claim best;
    const std::string name = rel.filename().string();
    for (const auto& [type, loader] : Resources::Loaders()) {
        if (!StartsWithFolder(rel, loader->folder)) continue;
        for (const std::string& extension : loader->extensions) {
            // Strictly longer, so of two loaders with the same extension the first one met stays,
            // and an empty extension claims nothing.
            if (EndsWith(name, extension) && extension.size() > best.extension.size()) {
                best = Claim{type, loader, extension};
            }
        }
    }
    return best;
}

} // namespace

AssetCheck::Report AssetCheck::Run(Engine& engine) {
    Report report;
    const std::filesystem::path assets = engine.Options().assetsDir.empty() ? Resources::AssetsDir()
                                                                            : engine.Options().assetsDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        report.errors.push_back(AssetError{assets.string(), "", "is not a folder"});
        return report;
    }
    // Resolved like each file's path below, so that a link in the way to the assets folder itself
    // does not make its files look outside.
    const std::filesystem::path root = std::filesystem::canonical(assets, ec);
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(assets, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) report.errors.push_back(AssetError{assets.string(), "", "cannot be listed: " + ec.message()});
    // Directory order is unspecified; sorting keeps the order of the report the same from run to
    // run.
    std::sort(files.begin(), files.end());

    Scene& scene = engine.GetScene();
    for (const std::filesystem::path& file : files) {
        const std::filesystem::path rel = file.lexically_relative(assets);
        const std::string name = rel.filename().string();
        const Claim claim = ClaimOf(rel);
        const bool json = EndsWith(name, ".json");
        if (!claim.loader && !json) continue; // fonts, sounds of no registered loader, ...
        ++report.filesChecked;

        const std::filesystem::path real = std::filesystem::canonical(file, ec);
        // A listed file may be a link to somewhere else: with the root /g/assets, a target
        // /g/other/a.json becomes ../other/a.json and is reported, not read.
        if (ec || real.lexically_relative(root).string().starts_with("..")) {
            report.errors.push_back(AssetError{file.string(), "", "leads outside the assets folder"});
            continue;
        }
        std::vector<AssetError> errors;
        // Plain .json under Resources is a template even if a loader also reads .json files.
        const bool isTemplate = json && StartsWithFolder(rel, "Resources") &&
                                (!claim.loader || claim.extension == ".json");
        if (claim.loader && !isTemplate) {
            std::string error;
            // A loader's own check is used when it has one; otherwise the file is loaded and only
            // whether that worked is kept.
            const bool loads = claim.loader->check ? claim.loader->check(file, error)
                                                   : static_cast<bool>(claim.loader->load(file, error));
            if (!loads) {
                errors.push_back(AssetError{file.string(), "", error.empty() ? "could not be read" : error});
            }
        } else if (isTemplate) {
            if (SceneObject* made = SceneFile::LoadTemplate(scene, file, errors)) scene.Destroy(made);
        } else if (StartsWithFolder(rel, "Scenes")) {
            SceneFile::CheckScene(scene, file, errors);
        } else {
            DataFile::Read(file, errors);
        }
        report.errors.insert(report.errors.end(), errors.begin(), errors.end());
    }
    // Comes after the last file, so one flush covers the templates handed to Destroy in the loop.
    scene.FlushDestroyed();
    return report;
}

} // namespace vexa
