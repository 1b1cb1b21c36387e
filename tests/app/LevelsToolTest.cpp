/*
 * Runs the binary's levels command and checks the printed listing and exit status, once on the
 * source assets and once on a folder holding no levels.
 */
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(LevelsTool, ListsTheAuthoredLevelsLastLevelAndChapters) {
    const auto run = test::RunVexa("levels --assets '" VEXA_SOURCE_ASSETS "'");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("authored levels: 137 (Level1 to Level137)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("lastLevel: 137"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("physics levels: 10 (21 22 23 24 25 26 27 28 29 30)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("chapter 0: \"Easy peasy\", levels 1 to 20\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("chapter 1: \"Piece of cake\", levels 21 to 40\n"), std::string::npos) << run.out;
    // Chapters span 20 levels, so chapter 6 covers 121 to 140; authored levels stop at 137, which
    // leaves 138 to 140 to be generated.
    EXPECT_NE(run.out.find("chapter 6: \"Mission impossible\", levels 121 to 137 (138 to 140 generated)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("chapter 7: \"Nerd's corner\", levels 141 to 160 (generated)"), std::string::npos);
}

TEST(LevelsTool, AnAssetsFolderWithoutLevelsIsAnError) {
    // The folder exists but is empty, so the failure comes from its contents.
    test::TempDataDir empty("no-levels");
    const auto run = test::RunVexa("levels --assets '" + empty.path.string() + "'");
    EXPECT_EQ(run.exitCode, 2);
}

} // namespace
} // namespace vexa
