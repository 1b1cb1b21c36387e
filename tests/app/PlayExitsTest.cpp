// Every way a play run can be asked for something it cannot do ends with a non-zero status and a
// message that says what is wrong, before anything is played or saved.
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace vexa {
namespace {

struct ExitCase {
    std::string arguments;
    int exitCode;
    std::string message; // on standard error
};

TEST(PlayExits, BadRequestsSayWhatIsWrong) {
    [[maybe_unused]] static const bool offscreen = setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0;
    test::TempDataDir data("exits");
    test::TempDataDir notAssets("exits-not-assets");
    const std::string shot = (data.path / "late.png").string();
    const ExitCase cases[] = {
        {"--assets /nonexistent/vexa-assets", 2, "the assets folder /nonexistent/vexa-assets does not exist"},
        {"--assets '" + notAssets.path.string() + "'", 2, "has no Scenes/GamePlay.json"},
        {"--level abc", 2, "--level: \"abc\" is not a whole number (1..100000)"},
        {"--level 100001", 2, "--level: 100001 is outside 1..100000"},
        {"--size 10x10", 2, "--size 10x10: takes WIDTHxHEIGHT in pixels, each from 64 to 8192"},
        {"--size 99999999999x100", 2, "each from 64 to 8192"},
        {"--max-seconds 0", 2, "--max-seconds: 0 is not more than 0 seconds"},
        {"--max-seconds abc", 2, "--max-seconds: \"abc\" is not a number of seconds"},
        {"--frames 0", 2, "--frames: 0 is outside 1..1000000000"},
        {"--at -1", 2, "--at: -1 is not 0 seconds or more"},
        {"--seed -1", 2, "--seed: \"-1\" is not a seed"},
        {"--max-seconds 1 --screenshot '" + shot + "' --at 5", 1,
         "no screenshot: --at 5 s is past the end of the run at 1 s"},
    };
    for (const ExitCase& c : cases) {
        const auto run = test::RunVexa("--headless " + data.Arg() + " " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.err.find("1797693134862315"), std::string::npos) << "no bound of 309 digits";
    }
    EXPECT_FALSE(std::filesystem::exists(shot));
}

// An assets folder whose main scene does not load plays nothing: the run stops at once with the
// status of unreadable assets, naming the file and the fault, in a window as headless.
TEST(PlayExits, AMainSceneThatDoesNotLoadStopsTheRun) {
    [[maybe_unused]] static const bool offscreen = setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0;
    test::TempDataDir data("exits-scene");
    test::TempDataDir assets("exits-scene-assets");
    std::filesystem::create_directories(assets.path / "Scenes");
    std::ofstream(assets.path / "Scenes" / "GamePlay.json")
        << R"({"objects": [{"name": "Box", "components": [{"type": "NoSuchComponent"}]}]})";
    for (const char* mode : {"--headless --level 1 --start level --until over", "--max-seconds 1"}) {
        const auto run =
            test::RunVexa(std::string(mode) + " " + data.Arg() + " --assets '" + assets.path.string() + "'");
        EXPECT_EQ(run.exitCode, 2) << mode;
        EXPECT_NE(run.err.find("unknown component type 'NoSuchComponent'"), std::string::npos) << mode << run.err;
        EXPECT_NE(run.err.find("the game's scene \"GamePlay\" cannot be loaded"), std::string::npos) << run.err;
    }
}

TEST(PlayExits, LevelsWithoutAnAssetsFolderSaysSoAndListsNothing) {
    const auto run = test::RunVexa("levels --assets /nonexistent/vexa-assets");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("vexa levels: no assets folder at /nonexistent/vexa-assets"), std::string::npos) << run.err;
}

TEST(PlayExits, PreferenceValuesOutOfTheirRangeOrTypeAreNamed) {
    test::TempDataDir data("prefs-messages");
    const auto tooLarge = test::RunVexa("prefs " + data.Arg() + " set level 99999999999 --type int");
    EXPECT_EQ(tooLarge.exitCode, 2);
    EXPECT_NE(tooLarge.err.find(
                  "\"99999999999\" is out of range: an int is a whole number from -2147483648 to 2147483647"),
              std::string::npos)
        << tooLarge.err;
    // A string where the game keeps an int reads as 0; the game then saves its int there and says so.
    ASSERT_EQ(test::RunVexa("prefs " + data.Arg() + " set level seven --type string").exitCode, 0);
    const auto run = test::RunVexa("--headless --max-seconds 0.1 " + data.Arg());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find(
                  "preference \"level\" held a string, which does not read as an int; it is now saved as an int"),
              std::string::npos)
        << run.err;
}

// The developer log is never written through a symbolic link, and a data folder everyone may
// write to is named in a warning.
TEST(PlayExits, TheLogRefusesALinkAndAnOpenFolderIsWarnedAbout) {
    test::TempDataDir data("log-link");
    const auto elsewhere = data.path / "elsewhere.txt";
    std::ofstream(elsewhere) << "keep\n";
    std::filesystem::create_symlink(elsewhere, data.path / "vexa.log");
    ASSERT_EQ(::chmod(data.path.c_str(), 0777), 0);
    const auto run = test::RunVexa("--headless " + data.Arg() + " --max-seconds 0.1");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("is a symbolic link, and the log is never written through one"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("can be written by every user of this machine"), std::string::npos) << run.err;
    std::ifstream in(elsewhere);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep\n");
}

// What the terminal shows at the default log level is what a player or developer needs: no lines
// of the sound library's own, no error for a configuration address that was never set, no line
// per shot (those are for --log-level debug).
TEST(TerminalNoise, TheDefaultLevelShowsNoLibraryLinesNoFalseErrorsAndNoShots) {
    test::TempDataDir data("noise");
    const auto window =
        test::RunVexa("--max-seconds 0.3 " + data.Arg(), "env -u SDL_AUDIODRIVER SDL_VIDEODRIVER=offscreen ");
    EXPECT_EQ(window.exitCode, 0) << window.err;
    EXPECT_EQ(window.err.find("ALSA lib"), std::string::npos) << window.err;
    EXPECT_EQ(window.err.find("Remote config receive error"), std::string::npos) << window.err;
    for (const char* level : {"info", "debug"}) {
        const auto run = test::RunVexa("--headless --autoplay --level 3 --start level --until won --log-level " +
                                       std::string(level) + " " + data.Arg());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const bool shotsShown = run.err.find("PerformShot") != std::string::npos &&
                                run.err.find("enemy shoot!!") != std::string::npos &&
                                run.err.find("hit human") != std::string::npos;
        EXPECT_EQ(shotsShown, std::string(level) == "debug") << level << "\n" << run.err;
    }
}

} // namespace
} // namespace vexa
