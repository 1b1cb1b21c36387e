// vexa: play in a window or headless, or run one of the tools (`vexa --help`).
#include "app/Campaign.h"
#include "app/OptionChecks.h"
#include "app/PlayOptions.h"
#include "app/Tool.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string_view>

namespace {

// "540x960" -> width and height; false when the text is not two numbers of 64 to 8192.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x, so 540x960 gives 540 and 960. A second x stays in the right part and
    // is refused there: 540x960x2 leaves 960x2.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto whole = [](std::string_view part, int& value) {
        const auto [at, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops at the first character it cannot use and still reports success, so the
        // end position must be compared too; without that 960px would pass as 960.
        return ec == std::errc{} && at == part.data() + part.size() && !part.empty() && value >= 64 && value <= 8192;
    };
    // Both numbers are read into locals first, so a bad height does not leave the caller with a
    // new width and the old height.
    int w = 0, h = 0;
    if (!whole(std::string_view(text).substr(0, x), w) || !whole(std::string_view(text).substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vexa::app;
    CLI::App cli{"Vexa: walk, reflect the bullets, win the level.\n"
                 "Without a tool, plays in a window (mouse = finger, Esc = back key), or headless."};
    // No subcommand means play, and a second one is a parse error.
    cli.require_subcommand(0, 1);
    cli.footer("Exit status: 0 when the run ended normally (a lost level included); 2 for a bad argument, an\n"
               "assets folder that is missing or has no Scenes/GamePlay.json, or an input script that cannot be\n"
               "read; 1 for anything else that failed, such as a screenshot that was not written (its --at past\n"
               "the end of the run, no window) or a summary that could not be written. A failure is never 0, and\n"
               "the reason is on standard error. docs/command-line.md has more.");
    PlayOptions options;
    std::string dataDir, assetsDir, inputScript, screenshot, size = "540x960";
    // Below zero means --at was not given, which leaves 0 free to mean the very start of the run.
    double at = -1;
    int level = 0;
    cli.add_flag("--headless", options.headless,
                 "No window, no sound: simulated time (1/60 s frames) as fast as the CPU allows");
    cli.add_option("--data-dir", dataDir, "Saved preferences, analytics events and the developer log")
        ->check(DataFolderCheck());
    cli.add_option("--assets", assetsDir,
                   "The assets folder (default: assets/ beside the executable, ../share/vexa, the source tree)");
    auto* levelOption = cli.add_option("--level", level, "Save \"level\" = N before the first scene starts")
                            ->check(OptionChecks::WholeNumber(1, 100000));
    cli.add_option("--start", options.start, "How the first scene starts: menu (default) or level")
        ->check(CLI::IsMember({"menu", "level"}));
    cli.add_option("--seed", options.seed,
                   "Seed of the shared random generator (headless default 1; window: the clock)")
        ->check(OptionChecks::Seed());
    cli.add_flag("--autoplay", options.autoplay, "The built-in player taps to start and steers, as a person would");
    cli.add_option("--input", inputScript, "Scripted input, JSON lines")->check(CLI::ExistingFile);
    cli.add_option("--max-seconds", options.maxSeconds,
                   "Stop after S seconds (headless default 120; a window stays open unless this is given)")
        ->check(OptionChecks::Seconds(false));
    cli.add_option("--frames", options.maxFrames,
                   "Stop after N frames; with a window, once the last one is drawn, shown and finished")
        ->check(OptionChecks::WholeNumber(1, 1000000000));
    cli.add_option("--until", options.until, "Headless: stop when EVENT happens: won, lost, over, result, reload")
        ->check(CLI::IsMember({"won", "lost", "over", "result", "reload"}));
    cli.add_option("--summary", options.summary, "Write a JSON summary at exit (- = standard output)");
    cli.add_option("--screenshot", screenshot, "Write a PNG of the frame at --at S seconds (default: the last frame)");
    cli.add_option("--at", at, "When to take the screenshot, in seconds")->check(OptionChecks::Seconds(true));
    cli.add_option("--size", size, "Window or offscreen size in pixels, WIDTHxHEIGHT, each 64-8192 (default 540x960)");
    cli.add_option("--config-url", options.configUrl, "Base address of the remote configuration");
    cli.add_option("--ads", options.ads, "Stand-in advertising: complete, skip or never (headless default complete)")
        ->check(CLI::IsMember({"complete", "skip", "never"}));
    cli.add_option("--purchases", options.purchases,
                   "Stand-in store for the shop: complete, cancel or ask (the shop's confirm box asks the player; "
                   "headless default complete, window default ask)")
        ->check(CLI::IsMember({"complete", "cancel", "ask"}));
    cli.add_option("--safe-area", options.safeAreaTop,
                   "Simulate a notch: the safe area starts TOP pixels below the screen's top edge")
        ->check(CLI::Range(0, 8192));
    cli.add_option("--log-level", options.logLevel, "Developer log detail: error, warn, info (default), debug")
        ->check(CLI::IsMember({"error", "warn", "info", "debug"}));

    // A campaign: with --autoplay, levels A to B in one process through the result panel's next.
    std::string campaignLevels;
    auto* campaignOption =
        cli.add_option("--levels", campaignLevels,
                       "Headless campaign A-B: with --autoplay, play levels A to B in one process through the "
                       "result panel (next level); a lost level moves on to the next, --max-seconds bounds each "
                       "level, and the summary lists every level's outcome, stars, seconds and frames");
    // A campaign sets the first level and the start mode itself further down, so options that set
    // them too are refused at parse time instead of being silently overwritten.
    campaignOption->excludes(levelOption)->excludes("--start")->excludes("--until")->excludes("--input");

    // The tools' callbacks hold a reference to this variable and write their status into it during
    // cli.parse, so it must be declared before the tools are defined and live until it is
    // returned.
    int toolExit = 0;
    DefineTools(cli, toolExit);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help also arrives here as a ParseError, with code 0. cli.exit prints the help or the
        // error message; CLI11's own nonzero codes are all folded into 2, the status the footer
        // promises for a bad argument.
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    // The chosen tool has already run inside cli.parse, through its callback. What follows
    // concerns playing alone, so a tool's run ends here.
    if (!cli.get_subcommands().empty()) return toolExit;
    if (!ParseSize(size, options.width, options.height)) {
        std::fprintf(stderr, "vexa: --size %s: takes WIDTHxHEIGHT in pixels, each from 64 to 8192, such as 540x960\n",
                     size.c_str());
        return 2;
    }
    // The option's own check allows up to 8192 because the height is not known until --size has
    // been parsed. With the default height of 960, 959 still passes and 960 is refused.
    if (options.safeAreaTop >= options.height) {
        std::fprintf(stderr, "vexa: --safe-area %d leaves nothing of a screen %d pixels high\n", options.safeAreaTop,
                     options.height);
        return 2;
    }
    // The count tells a given --level from the initial 0, so options.level stays empty when the
    // player asked for nothing and the saved level is left alone.
    if (levelOption->count() > 0) options.level = level;
    if (campaignOption->count() > 0) {
        std::string why;
        // Both flags are demanded rather than switched on here, so a campaign typed without them
        // ends with status 2 and a hint.
        if (!options.headless || !options.autoplay) {
            std::fprintf(stderr,
                         "vexa: --levels plays a campaign headless with --autoplay: add --headless --autoplay\n");
            return 2;
        }
        // The upper bound of 100000 matches the one --level takes. A refused range puts its reason
        // in why, which is printed as it is.
        if (!Campaign::ParseRange(campaignLevels, 100000, options.campaignFirst, options.campaignLast, why)) {
            std::fprintf(stderr, "vexa: %s\n", why.c_str());
            return 2;
        }
        // The run begins as --level A --start level would: for 3-7, level 3 is saved before the
        // first scene, which opens in the level instead of the menu.
        options.level = options.campaignFirst;
        options.start = "level";
    }
    // An empty screenshotAt means the last frame, so the -1 marker must not be passed on as a
    // time.
    if (at >= 0) options.screenshotAt = at;
    options.dataDir = dataDir;
    options.assetsDir = assetsDir;
    options.inputScript = inputScript;
    options.screenshot = screenshot;
    // An exception from the run becomes a message and status 1; without this handler it would end
    // the process through std::terminate, with no status of the program's own.
    try {
        return RunPlay(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexa: %s\n", e.what());
        return 1;
    }
}
