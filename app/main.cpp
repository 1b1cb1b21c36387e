// vexa: play in a window or headless, or run one of the tools (`vexa --help`).
#include "app/Campaign.h"
#include "app/PlayOptions.h"
#include "app/Tool.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

namespace {

// "540x960" -> width and height; false when the text is not two positive numbers.
bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vexa::app;
    CLI::App cli{"Vexa: walk, reflect the bullets, win the level.\n"
                 "Without a tool, plays in a window (mouse = finger, Esc = back key), or headless."};
    cli.require_subcommand(0, 1);
    PlayOptions options;
    std::string dataDir, assetsDir, inputScript, screenshot, size = "540x960";
    double at = -1;
    int level = 0;
    cli.add_flag("--headless", options.headless, "No window, no sound: simulated time (1/60 s frames) as fast as the CPU allows");
    cli.add_option("--data-dir", dataDir, "Saved preferences, analytics events and the developer log")
        ->check(DataFolderCheck());
    cli.add_option("--assets", assetsDir, "The assets folder (default: beside the executable, then the source tree)");
    auto* levelOption = cli.add_option("--level", level, "Save \"level\" = N before the first scene starts")
                            ->check(CLI::Range(1, 100000));
    cli.add_option("--start", options.start, "How the first scene starts: menu (default) or level")
        ->check(CLI::IsMember({"menu", "level"}));
    cli.add_option("--seed", options.seed, "Seed of the shared random generator (headless default 1; window: the clock)");
    cli.add_flag("--autoplay", options.autoplay, "The built-in player taps to start and steers, as a person would");
    cli.add_option("--input", inputScript, "Scripted input, JSON lines")->check(CLI::ExistingFile);
    cli.add_option("--max-seconds", options.maxSeconds,
                   "Stop after S seconds (headless default 120; a window stays open unless this is given)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--until", options.until, "Headless: stop when EVENT happens: won, lost, over, result, reload")
        ->check(CLI::IsMember({"won", "lost", "over", "result", "reload"}));
    cli.add_option("--summary", options.summary, "Write a JSON summary at exit (- = standard output)");
    cli.add_option("--screenshot", screenshot, "Write a PNG of the frame at --at S seconds (default: the last frame)");
    cli.add_option("--at", at, "When to take the screenshot, in seconds")->check(CLI::NonNegativeNumber);
    cli.add_option("--size", size, "Window or offscreen size in pixels (default 540x960)");
    cli.add_option("--config-url", options.configUrl, "Base address of the remote configuration");
    cli.add_option("--ads", options.ads, "Stand-in advertising: complete, skip or never (headless default complete)")
        ->check(CLI::IsMember({"complete", "skip", "never"}));
    cli.add_option("--log-level", options.logLevel, "Developer log detail: error, warn, info (default), debug")
        ->check(CLI::IsMember({"error", "warn", "info", "debug"}));

    // A campaign: with --autoplay, levels A to B in one process through the result panel's next.
    std::string campaignLevels;
    auto* campaignOption =
        cli.add_option("--levels", campaignLevels,
                       "Headless campaign A-B: with --autoplay, play levels A to B in one process through the "
                       "result panel (next level); a lost level moves on to the next, --max-seconds bounds each "
                       "level, and the summary lists every level's outcome, stars, seconds and frames");
    campaignOption->excludes(levelOption)->excludes("--start")->excludes("--until")->excludes("--input");

    int toolExit = 0;
    DefineTools(cli, toolExit);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!cli.get_subcommands().empty()) return toolExit;
    if (!ParseSize(size, options.width, options.height)) {
        std::fprintf(stderr, "vexa: --size takes WIDTHxHEIGHT in pixels, such as 540x960\n");
        return 2;
    }
    if (levelOption->count() > 0) options.level = level;
    if (campaignOption->count() > 0) {
        std::string why;
        if (!options.headless || !options.autoplay) {
            std::fprintf(stderr, "vexa: --levels plays a campaign headless with --autoplay: add --headless --autoplay\n");
            return 2;
        }
        if (!Campaign::ParseRange(campaignLevels, 100000, options.campaignFirst, options.campaignLast, why)) {
            std::fprintf(stderr, "vexa: %s\n", why.c_str());
            return 2;
        }
        options.level = options.campaignFirst;
        options.start = "level";
    }
    if (at >= 0) options.screenshotAt = at;
    options.dataDir = dataDir;
    options.assetsDir = assetsDir;
    options.inputScript = inputScript;
    options.screenshot = screenshot;
    try {
        return RunPlay(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexa: %s\n", e.what());
        return 1;
    }
}
