#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace vexa {
struct EngineOptions;
}

namespace vexa::app {

// A tool is a `vexa <name> ...` subcommand (prefs, check-assets, levels). Each tool's source
// registers one function that adds its subcommand to the root command and gives it a callback;
// the callback reports the process exit status through `exitCode`.
using ToolDefinition = void (*)(CLI::App& root, int& exitCode);

bool RegisterTool(ToolDefinition define);
void DefineTools(CLI::App& root, int& exitCode);

// Refuses a `--data-dir` of empty text or naming a file.
CLI::Validator DataFolderCheck();

// The `--assets DIR` option the asset tools share, and the headless engine options they run with.
void AddAssetsOption(CLI::App& command, std::string& assets);
EngineOptions ToolEngineOptions(const std::string& assets);

} // namespace vexa::app

#define VEXA_REGISTER_TOOL(function) \
    [[maybe_unused]] static const bool vexaToolRegistered_##function = ::vexa::app::RegisterTool(&function)
