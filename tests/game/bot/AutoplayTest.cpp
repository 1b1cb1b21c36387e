// Whole-game runs through the headless binary: the autoplay player against the authored and the
// generated levels, and a player who presses once and never steers.
#include "tests/support/RunVexa.h"
#include "tests/support/Session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vexa {
namespace {

// The data folder is named for the level alone. `extra` goes last on the command line as it
// stands, so a caller quotes what needs quoting, as NeverSteering does with its path. Test bodies
// check is_object() before they read fields, because operator[] on a const json requires the key
// to exist.
nlohmann::json PlayLevel(int level, const std::string& extra, const std::string& until = "over") {
    test::TempDataDir data("autoplay-" + std::to_string(level));
    return test::RunSession(data, {},
                            "--level " + std::to_string(level) + " --start level --until " + until + " " + extra)
        .summary;
}

int EnemyCount(const nlohmann::json& summary) {
    int total = 0;
    for (const auto& [type, count] : summary["enemies"].items()) total += count.get<int>();
    return total;
}

class AuthoredLevel : public ::testing::TestWithParam<int> {};

TEST_P(AuthoredLevel, AutoplayWinsIt) {
    const auto summary = PlayLevel(GetParam(), "--autoplay");
    ASSERT_TRUE(summary.is_object());
    EXPECT_EQ(summary["outcome"], "won");
    EXPECT_FALSE(summary["generated"].get<bool>());
    // A win means nobody is left standing: the kills must equal the sum over the enemy types, not
    // just be above zero.
    EXPECT_EQ(summary["enemiesKilled"].get<int>(), EnemyCount(summary));
    EXPECT_GE(summary["stars"].get<int>(), 1);
    EXPECT_LE(summary["stars"].get<int>(), 3);
}
// Range leaves out its end, so this is levels 1 to 20 and the suite below is 31 to 137; levels 21
// to 30 are not run here.
INSTANTIATE_TEST_SUITE_P(FirstChapter, AuthoredLevel, ::testing::Range(1, 21),
                         [](const auto& row) { return "Level" + std::to_string(row.param); });
// The walking levels after the physics ones (tools/make_walking_levels.py).
INSTANTIATE_TEST_SUITE_P(LaterChapters, AuthoredLevel, ::testing::Range(31, 138),
                         [](const auto& row) { return "Level" + std::to_string(row.param); });

TEST(GeneratedLevel, NumbersBeyondTheAuthoredOnesAreGeneratedAndPlayedOut) {
    // The upper bound uses whole-number division: 138 / 3 + 15 = 61, and 200 / 3 + 15 = 66 + 15 =
    // 81.
    struct Case {
        int level;
        int minShooters, maxShooters;
    };
    // Between 9 and n / 3 + 15 single shooters, and one machine gunner.
    for (const Case c : {Case{138, 9, 61}, Case{200, 9, 81}}) {
        const auto summary = PlayLevel(c.level, "--autoplay");
        ASSERT_TRUE(summary.is_object());
        EXPECT_TRUE(summary["generated"].get<bool>()) << c.level;
        EXPECT_EQ(summary["enemies"]["Machinegun"], 1) << c.level;
        const int shooters = summary["enemies"]["Shotgun"].get<int>();
        EXPECT_GE(shooters, c.minShooters) << c.level;
        EXPECT_LE(shooters, c.maxShooters) << c.level;
        // Won and lost both pass; only a run that stops without an outcome fails.
        EXPECT_NE(summary["outcome"], "none") << c.level << " must be played to an outcome";
    }
}

TEST(NeverSteering, LosesMostAuthoredLevels) {
    const std::filesystem::path script = std::filesystem::temp_directory_path() / "vexa-press-once.jsonl";
    {
        // The file is closed before the first run, so the buffered text is on disk when the
        // headless binary opens it.
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // One JSON object per line: a press at 0.5 s, its release at 0.6 s, and no input after
        // that.
        std::fputs("{\"t\": 0.5, \"down\": [270, 240]}\n{\"t\": 0.6, \"up\": true}\n", f);
        std::fclose(f);
    }
    // Every walking level: the first chapter and those after the physics levels.
    std::vector<int> levels;
    // Gives 20 + 107 = 127 levels.
    for (int level = 1; level <= 137; ++level) {
        if (level <= 20 || level > 30) levels.push_back(level);
    }
    int lost = 0;
    std::string survived;
    for (int level : levels) {
        // The time limit ends a run in which the player neither wins nor dies. Such a run counts
        // as survived below, and so does one without a summary.
        const auto summary = PlayLevel(level, "--max-seconds 40 --input '" + script.string() + "'");
        if (summary.is_object() && summary["outcome"] == "lost") {
            ++lost;
        } else {
            survived += " " + std::to_string(level);
        }
    }
    // Nine in ten without fractions: for 127 levels lost * 10 must reach 1143, so at least 115
    // must be lost and at most 12 may be survived.
    EXPECT_GE(lost * 10, static_cast<int>(levels.size()) * 9) << "the levels must demand play; not lost:" << survived;
}

TEST(Summary, CountsAnalyticsAndHapticsOfAWin) {
    const auto summary = PlayLevel(1, "--autoplay", "result");
    ASSERT_TRUE(summary.is_object());
    EXPECT_EQ(summary["outcome"], "won");
    const auto& events = summary["analytics"];
    // An ASSERT, because the lines below index both events.
    ASSERT_EQ(events.size(), 2u) << events.dump();
    EXPECT_EQ(events[0]["status"], "start");
    EXPECT_EQ(events[1]["status"], "complete");
    EXPECT_EQ(events[1]["progression"], "1");
    EXPECT_GE(summary["hapticHeavy"].get<int>(), 1) << "the win pulses";
    EXPECT_GE(summary["hapticLight"].get<int>(), summary["bulletsFired"].get<int>()) << "a light pulse per shot";
}

} // namespace
} // namespace vexa
