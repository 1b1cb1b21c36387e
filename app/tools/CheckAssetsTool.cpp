// `vexa check-assets [--assets DIR]`: loads and validates every asset file and lists what is wrong.
#include "app/PlayOptions.h"
#include "app/Tool.h"
#include "game/play/LevelCheck.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/AssetCheck.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UISystem.h"

#include <cstdio>
#include <memory>

namespace vexa::app {

namespace {

// What the game relies on beyond loading: the walking levels' rules, the templates it loads by
// name and the walking looks of the level styles.
void AddGameChecks(AssetCheck::Report& report) {
    for (auto&& found :
         {LevelCheck::CheckLevels(), LevelCheck::CheckGameTemplates(), LevelCheck::CheckWalkingLooks()}) {
        report.errors.insert(report.errors.end(), found.begin(), found.end());
    }
}

void DefineCheckAssets(CLI::App& root, int& exitCode) {
    CLI::App* command = root.add_subcommand("check-assets", "Load and validate every asset file; list the errors");
    auto assets = std::make_shared<std::string>();
    AddAssetsOption(*command, *assets);
    command->callback([assets, &exitCode] {
        const EngineOptions options = ToolEngineOptions(*assets);
        Engine engine(options);
        // The modules whose resources the check reads register their loaders, as their systems
        // would when the game runs.
        AudioSystem::RegisterLoaders();
        UISystem::RegisterLoaders();
        AssetCheck::Report report = AssetCheck::Run(engine);
        AddGameChecks(report);
        for (const AssetError& error : report.errors) std::printf("%s\n", error.ToString().c_str());
        std::printf("check-assets: %zu files in %s, %zu errors\n", report.filesChecked, options.assetsDir.c_str(),
                    report.errors.size());
        exitCode = report.errors.empty() ? 0 : 2;
    });
}

} // namespace

VEXA_REGISTER_TOOL(DefineCheckAssets);

} // namespace vexa::app
