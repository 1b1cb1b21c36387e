// The meta-game through the binary: choosing a level from the chapter pages, the skins, the prize
// wheel and the rewarded videos, driven by input scripts and checked through the summary and the
// saved preferences.
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace vexa {
namespace {

using nlohmann::json;
using Names = std::vector<std::string>;

const char* const kLevelsPage = "Canvas/LevelSelection/LevelsPanel/Pages/Content/Chapter1/Grid/Level";

struct Session {
    json summary;
    json prefs; // key -> {"type", "value"}
    std::vector<std::string> analytics;
};

// One process on `data` with the input script `lines` (JSON objects, one per line).
Session RunGame(const test::TempDataDir& data, const std::vector<json>& lines, const std::string& arguments) {
    const auto script = data.path / "input.jsonl";
    {
        std::ofstream out(script);
        for (const json& line : lines) out << line.dump() << "\n";
    }
    Session session;
    const auto run = test::RunVexa("--headless " + data.Arg() + " --seed 1 --input '" + script.string() +
                                   "' --summary - " + arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments;
    session.summary = json::parse(run.out, nullptr, false);
    EXPECT_TRUE(session.summary.is_object()) << run.out;
    session.prefs = json::parse(test::RunVexa("prefs " + data.Arg() + " show --json").out, nullptr, false);
    std::ifstream events(data.path / "analytics.jsonl");
    for (std::string line; std::getline(events, line);) {
        const json event = json::parse(line, nullptr, false);
        if (event.is_object()) session.analytics.push_back(event.value("status", "?") + ":" + event.value("progression", "?"));
    }
    return session;
}

void SetPref(const test::TempDataDir& data, const std::string& key, const std::string& value, const char* type) {
    ASSERT_EQ(test::RunVexa("prefs " + data.Arg() + " set " + key + " '" + value + "' --type " + type).exitCode, 0);
}

json Pref(const Session& s, const char* key) { return s.prefs.contains(key) ? s.prefs[key]["value"] : json(); }

json Tap(double t, const std::string& path) { return {{"t", t}, {"tap", path}}; }

// Levels 1 and 2 won, 3 open, the rest locked: a tap on the locked 4 does nothing, a tap on 3
// reloads straight into level 3, and the next press plays it.
TEST(MetaFlow, ALevelChosenFromThePagesIsPlayed) {
    test::TempDataDir data("meta-choose");
    SetPref(data, "levels", "033900000000000000000", "string");
    const Session s = RunGame(data,
                          {Tap(0.3, "Canvas/StartPanel/Menu/ButtonLevels/Button"), Tap(0.8, std::string(kLevelsPage) + "4"),
                           Tap(1.0, std::string(kLevelsPage) + "3"), {{"t", 1.8}, {"down", {270, 300}}}},
                          "--max-seconds 2.2");
    EXPECT_EQ(s.summary["level"], 3);
    EXPECT_EQ(Pref(s, "level"), 3);
    EXPECT_EQ(s.summary["activePanels"], json(Names{"inGamePanel"})) << "a chosen level skips the menu";
    EXPECT_EQ(s.analytics, Names{"start:3"});
}

} // namespace
} // namespace vexa
