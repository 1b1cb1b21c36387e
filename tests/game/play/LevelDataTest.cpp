/*
 * Pins down the fixed tables of the level catalogue: which numbers are valid, the orders in which
 * levels follow each other, and the chapter titles. The orders are checked as permutations first,
 * so that no level is missing or repeated, and then at sample positions.
 */
#include "game/play/LevelData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace vexa {
namespace {

// Sizes are compared first because this form of is_permutation takes the second range's length
// from the first and would read past the end of a shorter one.
bool IsPermutationOfFirst(const std::vector<int>& order, int count) {
    std::vector<int> expected(static_cast<std::size_t>(count));
    std::iota(expected.begin(), expected.end(), 0);
    return order.size() == expected.size() && std::is_permutation(order.begin(), order.end(), expected.begin());
}

TEST(LevelData, LevelIndexEndsWithTheCatalogue) {
    EXPECT_EQ(LevelData::GetLevelIndex(1), 1);
    EXPECT_EQ(LevelData::GetLevelIndex(137), 137);
    EXPECT_EQ(LevelData::GetLevelIndex(138), -1);
    EXPECT_EQ(LevelData::GetLevelIndex(-1), -1);
}

TEST(LevelData, OrdersArePermutations) {
    EXPECT_TRUE(IsPermutationOfFirst(LevelData::levels, 138));
    EXPECT_TRUE(IsPermutationOfFirst(LevelData::newLevels, 138));
    EXPECT_TRUE(IsPermutationOfFirst(LevelData::levelsTeleport, 150));

    const auto& swapped = LevelData::newLevels;
    for (const auto& [a, b] : {std::pair{8, 13}, {80, 95}, {131, 135}}) {
        EXPECT_EQ(swapped[static_cast<std::size_t>(a)], b);
        EXPECT_EQ(swapped[static_cast<std::size_t>(b)], a);
    }
    EXPECT_EQ(swapped[9], 9);
    int moved = 0;
    // Each exchanged pair displaces two entries, so 27 pairs count as 54.
    for (std::size_t i = 0; i < swapped.size(); ++i) moved += swapped[i] != static_cast<int>(i);
    EXPECT_EQ(moved, 54) << "27 pairs exchanged";

    // A portal level after each run: 0..14, 138, 15..24, 139, ..., 115..126, 149, 127..137.
    const auto& portals = LevelData::levelsTeleport;
    EXPECT_EQ(portals[14], 14);
    EXPECT_EQ(portals[15], 138);
    EXPECT_EQ(portals[16], 15);
    EXPECT_EQ(portals[26], 139);
    // Ahead of this position stand levels 0 to 126 and the eleven portals 138 to 148, which is 127
    // + 11 = 138 entries.
    EXPECT_EQ(portals[138], 149);
    EXPECT_EQ(portals[139], 127);
    EXPECT_EQ(portals.back(), 137);
    EXPECT_EQ(LevelData::order.at("levelsTeleport"), portals);
}

TEST(LevelData, ChapterTitles) {
    EXPECT_EQ(LevelData::GetTitle(0), "Easy peasy");
    EXPECT_EQ(LevelData::GetTitle(7), "Nerd's corner");
    // An index past the last title gives empty text, not a failure.
    EXPECT_EQ(LevelData::GetTitle(8), "");
    EXPECT_EQ(LevelData::levelsPerChunk, 20);
    EXPECT_EQ(LevelData::GetThemesAmount(), 5);
}

} // namespace
} // namespace vexa
