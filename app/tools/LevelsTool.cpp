// `vexa levels [--assets DIR]`: the authored levels, the highest one the game finds (lastLevel)
// and the chapters with their titles.
#include "app/PlayOptions.h"
#include "app/Tool.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelData.h"
#include "platform/data/Resources.h"
#include "platform/scene/Engine.h"

#include <cstdio>
#include <memory>
#include <string>

namespace vexa::app {

namespace {

void DefineLevels(CLI::App& root, int& exitCode) {
    CLI::App* command = root.add_subcommand("levels", "Authored levels, lastLevel and the chapter titles");
    auto assets = std::make_shared<std::string>();
    AddAssetsOption(*command, *assets);
    command->callback([assets, &exitCode] {
        const EngineOptions options = ToolEngineOptions(*assets);
        Engine engine(options);
        // Authored levels are the templates Level1, Level2, ... that load; the first gap ends them.
        int authored = 0;
        for (int n = 1; n <= 1000; ++n) {
            if (!Resources::LoadTemplate("Level" + std::to_string(n))) break;
            authored = n;
        }
        GlobalManager::FindLastLevel();
        std::printf("authored levels: %d (Level1 to Level%d)\n", authored, authored);
        std::printf("lastLevel: %d\n", GlobalManager::lastLevel);
        const int chapters = (authored + LevelData::levelsPerChunk - 1) / LevelData::levelsPerChunk;
        for (int c = 0; c < static_cast<int>(LevelData::chunksTitles.size()); ++c) {
            const int first = c * LevelData::levelsPerChunk + 1;
            const int last = first + LevelData::levelsPerChunk - 1;
            std::printf("chapter %d: \"%s\", levels %d to %d%s\n", c, LevelData::GetTitle(c).c_str(), first, last,
                        c < chapters ? "" : " (generated)");
        }
        exitCode = authored > 0 ? 0 : 2;
        if (authored == 0) std::fprintf(stderr, "vexa levels: no level templates under %s\n", options.assetsDir.c_str());
    });
}

} // namespace

VEXA_REGISTER_TOOL(DefineLevels);

} // namespace vexa::app
