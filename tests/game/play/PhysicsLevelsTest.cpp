// Whole-game runs of the authored physics levels: the autoplay player (which finds its bomb taps by
// trying them in copies of the level) wins each of them, and nobody wins one without tapping.
#include "tests/support/RunVexa.h"
#include "tests/support/Session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vexa {
namespace {

constexpr int kFirstPhysicsLevel = 21;
constexpr int kLastPhysicsLevel = 30;

nlohmann::json PlayPhysicsLevel(int level, const std::string& extra) {
    test::TempDataDir data("physics-" + std::to_string(level));
    return test::RunSession(data, {}, "--level " + std::to_string(level) + " --start level --until over " + extra)
        .summary;
}

class PhysicsLevel : public ::testing::TestWithParam<int> {};

TEST_P(PhysicsLevel, AutoplayWinsIt) {
    const auto summary = PlayPhysicsLevel(GetParam(), "--autoplay");
    ASSERT_TRUE(summary.is_object());
    EXPECT_EQ(summary["outcome"], "won");
    EXPECT_FALSE(summary["generated"].get<bool>());
    EXPECT_GE(summary["bombsUsed"].get<int>(), 1);
    EXPECT_GE(summary["stars"].get<int>(), 1);
    int enemies = 0;
    for (const auto& [type, count] : summary["enemies"].items()) enemies += count.get<int>();
    EXPECT_EQ(summary["enemiesKilled"].get<int>(), enemies) << "every enemy's death reaches the controller";
}
INSTANTIATE_TEST_SUITE_P(SecondChapter, PhysicsLevel, ::testing::Range(kFirstPhysicsLevel, kLastPhysicsLevel + 1),
                         [](const auto& row) { return "Level" + std::to_string(row.param); });

TEST(PhysicsLevelWithoutTaps, IsNeverWon) {
    for (int level = kFirstPhysicsLevel; level <= kLastPhysicsLevel; ++level) {
        const auto summary = PlayPhysicsLevel(level, "--max-seconds 20");
        ASSERT_TRUE(summary.is_object());
        EXPECT_NE(summary["outcome"], "won") << level;
        EXPECT_EQ(summary["bombsUsed"], 0) << level;
        EXPECT_EQ(summary["enemiesKilled"], 0) << level << ": the level must not play itself";
    }
}

// A tap on a loose body or on empty space bursts nothing and starts no push.
TEST(PhysicsLevelTaps, OnlyBombsAnswer) {
    const std::filesystem::path script = std::filesystem::temp_directory_path() / "vexa-physics-misses.jsonl";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // Empty sky, the stone at the end of the ledge, the ground (the bomb waits at 374, 476).
        std::fputs("{\"t\": 0.5, \"down\": [270, 700]}\n{\"t\": 0.55, \"up\": true}\n"
                   "{\"t\": 0.8, \"down\": [470, 478]}\n{\"t\": 0.85, \"up\": true}\n"
                   "{\"t\": 1.1, \"down\": [150, 300]}\n{\"t\": 1.15, \"up\": true}\n",
                   f);
        std::fclose(f);
    }
    const auto summary = PlayPhysicsLevel(21, "--max-seconds 4 --input '" + script.string() + "'");
    ASSERT_TRUE(summary.is_object());
    EXPECT_EQ(summary["bombsUsed"], 0);
    ASSERT_EQ(summary["bombsLeft"].size(), 1u);
    EXPECT_EQ(summary["bombsLeft"][0], "374.0 475.8") << "the view the taps were aimed in";
    EXPECT_EQ(summary["outcome"], "none");
    ASSERT_EQ(summary["analytics"].size(), 1u) << "the first tap still starts the level";
}

} // namespace
} // namespace vexa
