// The meta-game through the binary: choosing a level from the chapter pages, the skins, the prize
// wheel and the rewarded videos, driven by input scripts and checked through the summary and the
// saved preferences.
#include "tests/support/RunVexa.h"
#include "tests/support/Session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace vexa {
namespace {

using nlohmann::json;
using test::RunSession;
using test::Session;
using Names = std::vector<std::string>;

const char* const kLevelsPage = "Canvas/LevelSelection/LevelsPanel/Pages/Content/Chapter1/Grid/Level";

void SetPref(const test::TempDataDir& data, const std::string& key, const std::string& value, const char* type) {
    ASSERT_EQ(test::RunVexa("prefs " + data.Arg() + " set " + key + " '" + value + "' --type " + type).exitCode, 0);
}

json Tap(double t, const std::string& path) { return {{"t", t}, {"tap", path}}; }

// Levels 1 and 2 won, 3 open, the rest locked: a tap on the locked 4 does nothing, a tap on 3
// reloads straight into level 3, and the next press plays it.
TEST(MetaFlow, ALevelChosenFromThePagesIsPlayed) {
    test::TempDataDir data("meta-choose");
    SetPref(data, "levels", "0339" + std::string(136, '0'), "string"); // a place for every authored level
    const Session s = RunSession(data,
                                 {Tap(0.3, "Canvas/StartPanel/Menu/ButtonLevels/Button"),
                                  Tap(0.8, std::string(kLevelsPage) + "4"),
                                  Tap(1.0, std::string(kLevelsPage) + "3"),
                                  {{"t", 1.8}, {"down", {270, 300}}}},
                                 "--max-seconds 2.2");
    EXPECT_EQ(s.summary["level"], 3);
    EXPECT_EQ(s.Pref("level"), 3);
    EXPECT_EQ(s.summary["activePanels"], json(Names{"inGamePanel"})) << "a chosen level skips the menu";
    EXPECT_EQ(s.analytics, Names{"start:3"});
}

// The coins button of the skins panel asks for a rewarded video: watched to the end it grants 20
// coins; closed early or never loaded, nothing.
TEST(MetaFlow, ARewardedVideoGrantsOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* mode;
        int coins;
    };
    for (const Case& c : {Case{"complete", 20}, Case{"skip", 0}, Case{"never", 0}}) {
        SCOPED_TRACE(c.mode);
        test::TempDataDir data(std::string("meta-ads-") + c.mode);
        const Session s = RunSession(data,
                                     {Tap(0.3, "Canvas/StartPanel/Menu/ButtonSkins/Button"),
                                      Tap(0.8, "Canvas/SkinsPanel/ButtonCoins")},
                                     std::string("--max-seconds 1.5 --ads ") + c.mode);
        EXPECT_EQ(s.Pref("coins").is_null() ? 0 : s.Pref("coins").get<int>(), c.coins);
        EXPECT_EQ(s.summary["activePanels"], json(Names{"skinsPanel"}));
    }
}

// SKIP is offered before the play starts, to a player stuck on a level: the video watched to the
// end loads level 2, closed early it does not. The first touch of the play hides it, so a tap on
// it then finds nothing.
TEST(MetaFlow, SkipLevelNeedsTheWholeVideoAndGoesAtTheFirstTouch) {
    const char* const skip = "Canvas/InGamePanel/ButtonSkipLevel";
    for (const auto& [mode, level] : {std::pair{"complete", 2}, {"skip", 1}}) {
        SCOPED_TRACE(mode);
        test::TempDataDir data(std::string("meta-skip-") + mode);
        const Session s =
            RunSession(data, {Tap(0.6, skip)}, std::string("--start level --max-seconds 1.5 --ads ") + mode);
        EXPECT_EQ(s.Pref("level").is_null() ? 1 : s.Pref("level").get<int>(), level);
        EXPECT_EQ(s.summary["level"], level);
    }
    test::TempDataDir data("meta-skip-touched");
    const auto script = data.path / "input.jsonl";
    std::ofstream(script) << json{{"t", 0.3}, {"down", {270, 300}}}.dump() << "\n"
                          << json{{"t", 0.5}, {"up", true}}.dump() << "\n"
                          << Tap(0.8, skip).dump() << "\n";
    const auto run = test::RunVexa("--headless " + data.Arg() + " --start level --input '" + script.string() +
                                   "' --max-seconds 1.5");
    EXPECT_EQ(run.exitCode, 2) << "SKIP is still on screen after the first touch";
}

// A won level offers the wheel; the spin's video turns it, and the prize is paid: coins on the
// balance or, for the gift, a second skin owned and the skins panel open over the result.
TEST(MetaFlow, TheWheelSpinsForAWatchedVideoAndPays) {
    test::TempDataDir probe("meta-wheel-probe");
    const Session won =
        RunSession(probe, {Tap(0.2, "Canvas/StartPanel/ButtonPlay")}, "--autoplay --until result --max-seconds 60");
    ASSERT_EQ(won.summary["activePanels"], json(Names{"winPanel"}));
    const double resultAt = won.summary["seconds"].get<double>();
    for (const char* mode : {"complete", "never"}) {
        SCOPED_TRACE(mode);
        test::TempDataDir data(std::string("meta-wheel-") + mode);
        const Session s = RunSession(data,
                                     {Tap(0.2, "Canvas/StartPanel/ButtonPlay"),
                                      Tap(resultAt + 1.5, "Canvas/WinPanel/Card/WheelOfFortune/ButtonSpin")},
                                     "--autoplay --max-seconds " + std::to_string(resultAt + 13) + " --ads " + mode);
        const int coins = s.Pref("coins").is_null() ? 0 : s.Pref("coins").get<int>();
        const std::string skins = s.Pref("skins").is_null() ? "" : s.Pref("skins").get<std::string>();
        const bool gift = skins.size() > 1 && skins.find('1', 1) != std::string::npos;
        if (std::string(mode) == "never") {
            EXPECT_EQ(coins, 0);
            EXPECT_FALSE(gift);
            EXPECT_EQ(s.summary["activePanels"], json(Names{"winPanel"}));
        } else {
            EXPECT_TRUE(coins == 5 || coins == 10 || coins == 20 || gift) << coins << " " << skins;
            EXPECT_EQ(s.summary["activePanels"], json(Names{gift ? "skinsPanel" : "winPanel"}));
        }
    }
}

// The wheel can always be left: a spin asked for with no video to grant it (none loads, or it is
// closed early) leaves "No thanks", which closes the wheel and brings next, which plays level 2.
TEST(MetaFlow, TheWheelCanAlwaysBeLeft) {
    test::TempDataDir probe("meta-leave-probe");
    const Session won =
        RunSession(probe, {Tap(0.2, "Canvas/StartPanel/ButtonPlay")}, "--autoplay --until result --max-seconds 60");
    const double resultAt = won.summary["seconds"].get<double>();
    const std::string wheel = "Canvas/WinPanel/Card/WheelOfFortune/";
    for (const char* mode : {"skip", "never"}) {
        SCOPED_TRACE(mode);
        test::TempDataDir data(std::string("meta-leave-") + mode);
        const Session s =
            RunSession(data,
                       {Tap(0.2, "Canvas/StartPanel/ButtonPlay"), Tap(resultAt + 1.5, wheel + "ButtonSpin"),
                        Tap(resultAt + 2.5, wheel + "ButtonNoThanks"),
                        Tap(resultAt + 3.0, "Canvas/WinPanel/Card/ButtonNext")},
                       "--autoplay --until reload --max-seconds " + std::to_string(resultAt + 5) + " --ads " + mode);
        EXPECT_EQ(s.summary["level"], 2);
    }
}

// The shop's "No ads" row asks the store: a completed purchase saves "noads" (the interstitials'
// rule reads it), a cancelled one saves nothing; a store that asks waits for the player's choice in
// the shop's confirm box.
TEST(MetaFlow, NoAdsIsSavedOnlyWhenThePurchaseCompletes) {
    struct Case {
        const char* name;
        const char* mode;
        const char* answer; // the confirm box's button, or none
        bool bought;
    };
    const std::string confirm = "Canvas/ShopPanel/Card/Confirm/";
    for (const Case& c : {Case{"complete", "complete", nullptr, true}, Case{"cancel", "cancel", nullptr, false},
                          Case{"ask-buy", "ask", "ButtonBuy", true}, Case{"ask-cancel", "ask", "ButtonCancel", false},
                          Case{"ask-unanswered", "ask", nullptr, false}}) {
        SCOPED_TRACE(c.name);
        test::TempDataDir data(std::string("meta-noads-") + c.name);
        std::vector<json> taps = {Tap(0.3, "Canvas/StartPanel/Menu/ButtonShop/Button"),
                                  Tap(0.8, "Canvas/ShopPanel/Card/NoAds")};
        if (c.answer) taps.push_back(Tap(1.3, confirm + c.answer));
        const Session s = RunSession(data, taps, std::string("--max-seconds 1.6 --purchases ") + c.mode);
        EXPECT_EQ(s.Pref("noads").is_null() ? false : s.Pref("noads").get<bool>(), c.bought);
        EXPECT_EQ(s.summary["activePanels"], json(Names{"shopPanel"}));
    }
}

} // namespace
} // namespace vexa
