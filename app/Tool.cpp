/*
 * Keeps the list of tool functions that other sources fill through RegisterTool, and lets main
 * turn them into subcommands with DefineTools. Registration has to come first: DefineTools calls
 * just what is listed by then. The asset tools also get their shared option and headless engine
 * options here.
 */
#include "app/Tool.h"

#include "app/PlayOptions.h"
#include "platform/prefs/DataFolder.h"
#include "platform/scene/Engine.h"

#include <vector>

namespace vexa::app {

namespace {
std::vector<ToolDefinition>& Definitions() {
    // Created on first use, since registrations run during static initialization, whose order
    // across sources is not fixed.
    static std::vector<ToolDefinition> definitions;
    return definitions;
}
} // namespace

bool RegisterTool(ToolDefinition define) {
    Definitions().push_back(define);
    return true;
}

void DefineTools(CLI::App& root, int& exitCode) {
    for (ToolDefinition define : Definitions()) define(root, exitCode);
}

CLI::Validator DataFolderCheck() {
    return CLI::Validator([](std::string& folder) { return DataFolder::Problem(folder); }, "FOLDER");
}

void AddAssetsOption(CLI::App& command, std::string& assets) {
    command.add_option("--assets", assets,
                       "The assets folder (default: assets/ beside the executable, ../share/vexa, the source tree's)");
}

EngineOptions ToolEngineOptions(const std::string& assets) {
    EngineOptions options;
    options.headless = true;
    options.assetsDir = ResolveAssetsDir(assets);
    return options;
}

} // namespace vexa::app
