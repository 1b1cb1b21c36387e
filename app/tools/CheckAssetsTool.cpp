// `vexa check-assets [--assets DIR]`: loads and validates every asset file and lists what is wrong.
#include "app/PlayOptions.h"
#include "app/Tool.h"
#include "game/play/LevelCheck.h"
#include "platform/data/AssetCheck.h"
#include "platform/scene/Engine.h"

#include <cstdio>
#include <memory>

// The modules whose resources the check reads register their loaders here, as their systems
// would when the game runs.
#if __has_include("platform/audio/AudioSystem.h")
#include "platform/audio/AudioSystem.h"
#define VEXA_CHECK_AUDIO 1
#endif
#if __has_include("platform/ui/UISystem.h")
#include "platform/ui/UISystem.h"
#define VEXA_CHECK_UI 1
#endif

namespace vexa::app {

namespace {

// What the game relies on beyond loading: the walking levels' rules and the templates it loads by
// name.
void AddGameChecks(AssetCheck::Report& report) {
    for (auto&& found : {LevelCheck::CheckLevels(), LevelCheck::CheckGameTemplates()}) {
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
#ifdef VEXA_CHECK_AUDIO
        AudioSystem::RegisterLoaders();
#endif
#ifdef VEXA_CHECK_UI
        UISystem::RegisterLoaders();
#endif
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
