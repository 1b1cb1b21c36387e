// A campaign in one process (--levels A-B): level after level through the result panel's next
// button, each level's outcome in the summary.
#include "tests/support/RunVexa.h"
#include "tests/support/Session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace vexa {
namespace {

using nlohmann::json;

// Turns each analytics entry into "status:progression", such as "start:2", in the order recorded,
// so that one comparison checks order, repeats and gaps together. The summary is const and a
// lookup adds no missing key, so callers first assert that it is an object.
std::vector<std::string> Events(const json& summary) {
    std::vector<std::string> events;
    for (const json& e : summary["analytics"]) {
        events.push_back(e["status"].get<std::string>() + ":" + e["progression"].get<std::string>());
    }
    return events;
}

TEST(Campaign, PlaysEachLevelInTurnThroughTheResultPanel) {
    test::TempDataDir data("campaign-won");
    const json summary = test::RunSession(data, {}, "--autoplay --levels 2-4").summary;
    ASSERT_TRUE(summary.is_object());
    const json& levels = summary["levels"];
    // Stops the test here on a wrong count, because the loop below indexes three entries without
    // further checks.
    ASSERT_EQ(levels.size(), 3u) << summary.dump();
    for (int i = 0; i < 3; ++i) {
        const json& l = levels[static_cast<std::size_t>(i)];
        EXPECT_EQ(l["level"], 2 + i);
        EXPECT_EQ(l["outcome"], "won") << l.dump();
        EXPECT_GE(l["stars"].get<int>(), 1);
        EXPECT_EQ(l["enemiesKilled"], l["enemies"]);
        EXPECT_GT(l["seconds"].get<double>(), 3.0); // the result comes 3 s after the win
        // The session counts 60 frames to a second: a level of 10 s may report 598 to 602 frames.
        EXPECT_NEAR(l["frames"].get<double>(), l["seconds"].get<double>() * 60, 2.0);
        EXPECT_GT(l["residentKb"].get<long long>(), 0);
    }
    // The summary's own `level` is the last one played, here the end of the range.
    EXPECT_EQ(summary["level"], 4);
    EXPECT_EQ(summary["campaign"]["won"], 3);
    // Each level was started and completed by the game itself, in order.
    EXPECT_EQ(Events(summary),
              (std::vector<std::string>{"start:2", "complete:2", "start:3", "complete:3", "start:4", "complete:4"}));
}

// The game's assets with level 2 replaced by level 1 behind a row of spikes as wide as the floor.
std::filesystem::path AssetsWithASpikedLevel2(const test::TempDataDir& data) {
    namespace fs = std::filesystem;
    // Works on a copy under the test's data folder, so the source tree's level 2 stays as it is.
    fs::path assets = data.path / "assets";
    fs::copy(VEXA_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    json level = json::parse(std::ifstream(assets / "Resources" / "Level1.json"));
    // The box is 1 by 0.5 by 1 before scaling, so it spans x from -7 to 7 and z from 2.4 to 3.6,
    // with its base at height 0 and its top at 0.5. No path along the floor leads around it.
    level["children"].push_back(json::parse(R"({"name": "Spikes", "position": [0, 0, 3], "scale": [14, 1, 1.2],
        "layer": "spikes", "components": [{"type": "BoxCollider", "fields": {"size": [1, 0.5, 1], "center": [0, 0.25, 0]}},
        {"type": "Spikes"}]})"));
    // The temporary stream closes at the end of this statement, so the level is fully written
    // before a game reads it.
    std::ofstream(assets / "Resources" / "Level2.json") << level.dump();
    return assets;
}

TEST(Campaign, ALostLevelIsRecordedAndTheNextOneFollows) {
    test::TempDataDir data("campaign-lost");
    const auto assets = AssetsWithASpikedLevel2(data);
    const json summary =
        test::RunSession(data, {}, "--autoplay --levels 1-3 --assets '" + assets.string() + "'").summary;
    ASSERT_TRUE(summary.is_object());
    ASSERT_EQ(summary["levels"].size(), 3u) << summary.dump();
    // Index 1 is level 2, the spiked one; a lost level has null for its stars, not 0.
    EXPECT_EQ(summary["levels"][1]["outcome"], "lost");
    EXPECT_TRUE(summary["levels"][1]["stars"].is_null());
    EXPECT_EQ(summary["levels"][2]["level"], 3);
    EXPECT_EQ(summary["campaign"]["lost"], 1);
    // Level 2 ends in "fail" and level 3 still starts after it, so the loss does not end the
    // campaign.
    EXPECT_EQ(Events(summary),
              (std::vector<std::string>{"start:1", "complete:1", "start:2", "fail:2", "start:3", "complete:3"}));
}

// A level that is still undecided after --max-seconds is left through the next-level step.
TEST(Campaign, MaxSecondsBoundsEachLevelAndTheCampaignGoesOn) {
    test::TempDataDir data("campaign-none");
    const json summary = test::RunSession(data, {}, "--autoplay --levels 1-2 --max-seconds 2").summary;
    ASSERT_TRUE(summary.is_object());
    ASSERT_EQ(summary["levels"].size(), 2u) << summary.dump();
    for (const json& l : summary["levels"]) {
        EXPECT_EQ(l["outcome"], "none");
        EXPECT_TRUE(l["stars"].is_null());
        // The limit counts per level: the second entry also reports about 2 s, not 4. The
        // tolerance of 0.05 s is three frames at 60 a second.
        EXPECT_NEAR(l["seconds"].get<double>(), 2.0, 0.05);
    }
    EXPECT_EQ(summary["levels"][1]["level"], 2);
}

TEST(Campaign, BadRangesAndMissingCompanionsAreRefused) {
    test::TempDataDir data("campaign-bad");
    // In turn: a reversed range, no number, a start below 1, no end, then --autoplay missing,
    // --headless missing, and --levels combined with --level or with --until.
    for (const char* arguments :
         {"--headless --autoplay --levels 3-1", "--headless --autoplay --levels abc",
          "--headless --autoplay --levels 0-2", "--headless --autoplay --levels 1-", "--headless --levels 1-2",
          "--autoplay --levels 1-2", "--headless --autoplay --levels 1-2 --level 3",
          "--headless --autoplay --levels 1-2 --until won"}) {
        const auto run = test::RunVexa(data.Arg() + " " + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        // Exit status 2 alone could come from another refused argument, so the message must also
        // name --levels.
        EXPECT_NE(run.err.find("--levels"), std::string::npos) << arguments << ": " << run.err;
    }
}

} // namespace
} // namespace vexa
