// `vexa levels [--assets DIR]`: the authored levels, the highest one the game finds (lastLevel),
// which of them are physics levels, and the chapters with their titles.
#include "app/PlayOptions.h"
#include "app/Tool.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelCheck.h"
#include "game/play/LevelData.h"
#include "platform/data/Resources.h"
#include "platform/scene/Engine.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vexa::app {

namespace {

void DefineLevels(CLI::App& root, int& exitCode) {
    CLI::App* command = root.add_subcommand("levels", "Authored levels, lastLevel and the chapter titles");
    auto assets = std::make_shared<std::string>();
    AddAssetsOption(*command, *assets);
    command->callback([assets, &exitCode] {
        const EngineOptions options = ToolEngineOptions(*assets);
        Engine engine(options);
        // Authored levels are the template files Level1, Level2, ...; the first missing one ends
        // them. A file that does not load is listed with its errors, and fails the command.
        int authored = 0;
        std::vector<AssetError> broken;
        std::string physics;
        int physicsCount = 0;
        for (int n = 1; n <= 1000; ++n) {
            const std::string path = "Level" + std::to_string(n);
            if (const SceneObject* levelRoot = Resources::LoadTemplate(path)) {
                if (LevelCheck::IsPhysicsLevel(*levelRoot)) {
                    physics += " " + std::to_string(n);
                    ++physicsCount;
                }
            } else {
                std::vector<AssetError> errors = Resources::TemplateErrors(path);
                if (errors.empty()) break;
                broken.insert(broken.end(), errors.begin(), errors.end());
            }
            authored = n;
        }
        // Without levels there is nothing to list: the reason comes alone, not chapters of a game
        // that is not there.
        if (authored == 0) {
            std::error_code ec;
            if (!std::filesystem::is_directory(options.assetsDir, ec)) {
                std::fprintf(stderr, "vexa levels: no assets folder at %s\n", options.assetsDir.c_str());
            } else {
                std::fprintf(stderr, "vexa levels: no level templates under %s\n", options.assetsDir.c_str());
            }
            exitCode = 2;
            return;
        }
        GlobalManager::FindLastLevel();
        std::printf("authored levels: %d (Level1 to Level%d)\n", authored, authored);
        std::printf("lastLevel: %d\n", GlobalManager::lastLevel);
        std::printf("physics levels: %d%s\n", physicsCount,
                    physics.empty() ? "" : (" (" + physics.substr(1) + ")").c_str());
        const int chapters = (authored + LevelData::levelsPerChunk - 1) / LevelData::levelsPerChunk;
        for (int c = 0; c < static_cast<int>(LevelData::chunksTitles.size()); ++c) {
            const int first = c * LevelData::levelsPerChunk + 1;
            const int last = first + LevelData::levelsPerChunk - 1;
            std::string range = std::to_string(first) + " to " + std::to_string(last);
            if (c >= chapters) {
                range += " (generated)";
            } else if (last > authored) {
                // The last authored chapter may end early; the numbers after it are generated.
                range = std::to_string(first) + " to " + std::to_string(authored) + " (" +
                        std::to_string(authored + 1) + " to " + std::to_string(last) + " generated)";
            }
            std::printf("chapter %d: \"%s\", levels %s\n", c, LevelData::GetTitle(c).c_str(), range.c_str());
        }
        for (const AssetError& error : broken) std::printf("broken level: %s\n", error.ToString().c_str());
        exitCode = broken.empty() ? 0 : 2;
        if (!broken.empty()) std::fprintf(stderr, "vexa levels: %zu error(s) in level files\n", broken.size());
    });
}

} // namespace

VEXA_REGISTER_TOOL(DefineLevels);

} // namespace vexa::app
