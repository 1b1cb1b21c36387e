// `vexa sandbox FILE [options]`: a physics-level template file built as a level, simulated, poked
// with the mouse and rebuilt whenever it is saved. Headless, it prints what the build made.
#include "app/Tool.h"
#include "app/tools/SandboxSession.h"

#include <cstdio>
#include <exception>
#include <memory>

namespace vexa::app {

namespace {

// Raw targets for the command line parser. Paths and the size arrive as text, and the callback
// converts them into options once parsing is done.
struct SandboxArguments {
    SandboxOptions options;
    std::string file, assets, dataDir, inputScript, screenshot, size = "540x960";
    // A negative value means that --at was not given; the option's own check rejects negative
    // input, so the two can't be confused.
    double at = -1;
    double maxSeconds = -1;
    std::uint64_t seed = 0;
};

// Leaves width and height untouched unless the whole text is valid.
bool ParseSandboxSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The fourth conversion exists to catch trailing text: "540x960" fills three fields and
    // passes, "540x960px" fills four and "540" only one, so both are refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    // The bounds are inclusive: 64 and 8192 are accepted, 63 and 8193 are not.
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

void DefineSandbox(CLI::App& root, int& exitCode) {
    CLI::App* command = root.add_subcommand(
        "sandbox", "Build a physics-level template file, simulate it, drag bodies with the mouse; rebuilds on save");
    // The parser keeps references to these fields and fills them after this function has returned.
    // The callback's copy of the shared pointer keeps them alive until then.
    auto args = std::make_shared<SandboxArguments>();
    command->add_option("FILE", args->file, "A physics-level template file (JSON), anywhere")->required();
    command->add_flag("--headless", args->options.headless, "No window: simulated time, then exit");
    auto* seed = command->add_option("--seed", args->seed, "Seed of the shared random generator (headless default 1)");
    auto* maxSeconds =
        command->add_option("--max-seconds", args->maxSeconds, "Stop after S seconds (headless default 30)")
            ->check(CLI::PositiveNumber);
    command->add_option("--input", args->inputScript, "Scripted input, JSON lines (down, move, up)")
        ->check(CLI::ExistingFile);
    command->add_option("--summary", args->options.summary, "Write a JSON summary at exit (- = standard output)");
    command->add_option("--screenshot", args->screenshot,
                        "Write a PNG of the frame at --at S seconds (default: the last)");
    command->add_option("--at", args->at, "When to take the screenshot, in seconds")->check(CLI::NonNegativeNumber);
    command->add_option("--size", args->size, "Window or offscreen size in pixels (default 540x960)");
    command->add_option("--style", args->options.style, "Build in the level style 0..4 (default: the level's own)")
        ->check(CLI::Range(0, 4));
    command->add_option("--data-dir", args->dataDir, "Preferences and the developer log (default: in memory, console)");
    command->add_option("--log-level", args->options.logLevel, "Developer log detail: error, warn, info, debug")
        ->check(CLI::IsMember({"error", "warn", "info", "debug"}));
    AddAssetsOption(*command, args->assets);
    // exitCode is captured by reference and so must outlive the parsing.
    command->callback([args, seed, maxSeconds, &exitCode] {
        SandboxOptions& o = args->options;
        if (!ParseSandboxSize(args->size, o.width, o.height)) {
            std::fprintf(stderr, "vexa sandbox: --size takes WIDTHxHEIGHT in pixels, such as 540x960\n");
            exitCode = 2;
            return;
        }
        o.file = args->file;
        o.assetsDir = args->assets;
        o.dataDir = args->dataDir;
        o.inputScript = args->inputScript;
        o.screenshot = args->screenshot;
        if (args->at >= 0) o.screenshotAt = args->at;
        // Whether the option occurred is asked of the parser, because 0 is a valid seed: --seed 0
        // is passed on, while leaving it out lets Run choose the default.
        if (seed->count() > 0) o.seed = args->seed;
        if (maxSeconds->count() > 0) o.maxSeconds = args->maxSeconds;
        // An exception from the session becomes a message and status 1 here instead of passing
        // through the parser.
        try {
            exitCode = RunSandbox(o);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vexa sandbox: %s\n", e.what());
            exitCode = 1;
        }
    });
}

} // namespace

VEXA_REGISTER_TOOL(DefineSandbox);

} // namespace vexa::app
