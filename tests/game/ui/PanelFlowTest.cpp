// The game loop through its panels, as a player taps through it: headless runs of the binary with
// input scripts, checked through the summary, the saved preferences and the analytics file.
#include "tests/support/RunVexa.h"
#include "tests/support/Session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace vexa {
namespace {

using nlohmann::json;
using test::Session;

const char* const kPlay = "Canvas/StartPanel/ButtonPlay";

// One process on the data folder `data`: `taps` are (time, scene path) pairs of the input script.
Session Play(const test::TempDataDir& data, const std::vector<std::pair<double, std::string>>& taps,
             const std::string& arguments) {
    std::vector<json> script;
    script.reserve(taps.size());
    for (const auto& [t, path] : taps) script.push_back({{"t", t}, {"tap", path}});
    return test::RunSession(data, script, arguments);
}

using Names = std::vector<std::string>;

TEST(PanelFlow, FreshStartShowsTheMenuAndATapPlays) {
    test::TempDataDir menu("panels-menu");
    const Session idle = Play(menu, {}, "--max-seconds 1");
    EXPECT_EQ(idle.summary["activePanels"], json(Names{"startPanel"}));
    EXPECT_TRUE(idle.analytics.empty());

    test::TempDataDir tapped("panels-tap");
    const Session playing = Play(tapped, {{0.3, kPlay}}, "--max-seconds 1");
    EXPECT_EQ(playing.summary["activePanels"], json(Names{"inGamePanel"}));
    EXPECT_EQ(playing.analytics, Names{"start:1"});
}

// The autoplay player takes over after the tap; the result comes 3 s after the win, with the
// saved stars; the next level reloads into the menu again (the start condition stays the menu).
TEST(PanelFlow, WinShowsTheResultThenNextLevelReloadsIntoTheMenu) {
    test::TempDataDir wonDir("panels-won");
    const Session won = Play(wonDir, {{0.2, kPlay}}, "--autoplay --until won --max-seconds 60");
    ASSERT_EQ(won.summary["outcome"], "won");
    test::TempDataDir resultDir("panels-result");
    const Session result = Play(resultDir, {{0.2, kPlay}}, "--autoplay --until result --max-seconds 60");
    const double winAt = won.summary["seconds"].get<double>();
    const double resultAt = result.summary["seconds"].get<double>();
    EXPECT_NEAR(resultAt - winAt, 3.0, 0.05);
    EXPECT_EQ(result.summary["activePanels"], json(Names{"winPanel"}));
    EXPECT_EQ(result.Pref("currentScore"), result.summary["stars"]);
    EXPECT_EQ(result.analytics, (Names{"start:1", "complete:1"}));

    // Next and retry come when the wheel is closed.
    test::TempDataDir nextDir("panels-next");
    const Session next = Play(nextDir,
                              {{0.2, kPlay},
                               {resultAt + 0.5, "Canvas/WinPanel/Card/WheelOfFortune/ButtonNoThanks"},
                               {resultAt + 0.8, "Canvas/WinPanel/Card/ButtonNext"}},
                              "--autoplay --until reload --max-seconds 60");
    EXPECT_EQ(next.summary["level"], 2);
    EXPECT_EQ(next.Pref("level"), 2);
    EXPECT_EQ(next.summary["activePanels"], json(Names{"startPanel"}));
}

TEST(PanelFlow, LossAndRestartEachSendFailAndReloadTheSameLevel) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::string>> taps;
    };
    // Never steering loses level 1; the restart button is tapped while playing.
    const Case cases[] = {{"loss", {{0.2, kPlay}}},
                          {"restart", {{0.2, kPlay}, {1.5, "Canvas/InGamePanel/ButtonRestart"}}}};
    for (const Case& c : cases) {
        test::TempDataDir data(std::string("panels-") + c.name);
        const Session s = Play(data, c.taps, "--level 3 --until reload --max-seconds 40");
        EXPECT_EQ(s.summary["level"], 3) << c.name;
        EXPECT_EQ(s.Pref("level"), 3) << c.name;
        EXPECT_EQ(s.analytics, (Names{"start:3", "fail:3"})) << c.name;
        EXPECT_EQ(s.summary["activePanels"], json(Names{"startPanel"})) << c.name;
    }
}

// A level chosen from the selection keeps every reload inside the level; the home button brings the
// start panel back, and from it the skins.
TEST(PanelFlow, TheMainMenuComesBackAfterALevelWasChosen) {
    test::TempDataDir data("panels-home");
    const Session s = Play(data,
                           {{0.3, "Canvas/StartPanel/Menu/ButtonLevels/Button"},
                            {0.8, "Canvas/LevelSelection/LevelsPanel/Pages/Content/Chapter1/Grid/Level1"},
                            {1.6, "Canvas/InGamePanel/ButtonMenu"},
                            {2.4, "Canvas/StartPanel/Menu/ButtonSkins/Button"}},
                           "--max-seconds 2.8");
    EXPECT_EQ(s.Pref("level"), 1);
    EXPECT_EQ(s.summary["activePanels"], json(Names{"skinsPanel"}));
    EXPECT_TRUE(s.analytics.empty()) << "no level was played";
}

TEST(PanelFlow, SoundOffOutlivesTheProcess) {
    test::TempDataDir data("panels-sound");
    const std::string toggle = "Canvas/SettingsPanel/Card/Sound/SoundToggle";
    const Session off = Play(data, {{0.3, "Canvas/StartPanel/ButtonSettings"}, {0.6, toggle}}, "--max-seconds 1");
    EXPECT_EQ(off.summary["activePanels"], json(Names{"settingsPanel"}));
    EXPECT_EQ(off.Pref("vol"), 0.0);
    // The next process starts muted: a tap on the toggle now turns the sound on (it would turn a
    // restored full volume off).
    const Session on = Play(data, {{0.3, "Canvas/StartPanel/ButtonSettings"}, {0.6, toggle}}, "--max-seconds 1");
    EXPECT_EQ(on.Pref("vol"), 1.0);
}

TEST(PanelFlow, HintsReplayTheLevelAndWithNoneLeftOpenTheShop) {
    test::TempDataDir data("panels-hint");
    const std::string tip = "Canvas/InGamePanel/ButtonTip";
    // A hint: the level replays as a demonstration that counts for nothing, then "got it" plays it.
    const Session replay = Play(data, {{0.3, tip}}, "--start level --max-seconds 12");
    EXPECT_EQ(replay.Pref("hints"), 2);
    EXPECT_EQ(replay.summary["activePanels"], json(Names{"hintPanel"}));
    EXPECT_EQ(replay.summary["outcome"], "won") << "the demonstration plays the level through";
    EXPECT_TRUE(replay.analytics.empty());
    EXPECT_TRUE(replay.Pref("currentScore").is_null()) << "no result is saved";

    const Session gotIt =
        Play(data, {{0.3, tip}, {2.0, "Canvas/HintPanel/Buttons/ButtonGotIt"}}, "--start level --max-seconds 2.5");
    EXPECT_EQ(gotIt.summary["activePanels"], json(Names{"inGamePanel"}));
    EXPECT_EQ(gotIt.Pref("hints"), 1);

    ASSERT_EQ(test::RunVexa("prefs " + data.Arg() + " set hints 0 --type int").exitCode, 0);
    const Session none = Play(data, {{0.3, tip}}, "--start level --until reload --max-seconds 2");
    EXPECT_EQ(none.summary["activePanels"], json(Names{"shopPanel"}));
    EXPECT_EQ(none.Pref("hints"), 0);
    EXPECT_NEAR(none.summary["seconds"].get<double>(), 2.0, 0.02) << "nothing reloads";
}

} // namespace
} // namespace vexa
