// vexa: play in a window or headless, or run one of the tools (`vexa --help`).
#include "app/PlayOptions.h"
#include "app/Tool.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    using namespace vexa::app;
    CLI::App cli{"Vexa: walk, reflect the bullets, win the level."};
    cli.require_subcommand(0, 1);
    PlayOptions options;
    std::string dataDir, assetsDir;
    cli.add_flag("--headless", options.headless, "No window, no sound: simulated time as fast as the CPU allows");
    cli.add_option("--seed", options.seed, "Seed of the shared random generator (headless default 1)");
    cli.add_option("--max-seconds", options.maxSeconds, "Stop after this many seconds (default 120)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", dataDir, "Saved preferences, analytics and the developer log");
    cli.add_option("--assets", assetsDir, "The assets folder");
    cli.add_option("--log-level", options.logLevel, "Developer log detail: error, warn, info, debug")
        ->check(CLI::IsMember({"error", "warn", "info", "debug"}));

    int toolExit = 0;
    DefineTools(cli, toolExit);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!cli.get_subcommands().empty()) return toolExit;
    options.dataDir = dataDir;
    options.assetsDir = assetsDir;
    try {
        return RunPlay(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexa: %s\n", e.what());
        return 1;
    }
}
