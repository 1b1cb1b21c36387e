/*
 * Builds the level sequences and the chapter titles once, at program start, and answers
 * bounds-checked look-ups into them. Helper functions compute the sequences, which are then copied
 * into a map keyed by name; GetLevelIndex reads the map's copy, not the vector beside it. The
 * map's definition must stay below the vectors it copies.
 */
#include "game/play/LevelData.h"

#include "platform/core/Log.h"

#include <numeric>
#include <utility>

namespace vexa {

namespace {

std::vector<int> Ascending(int count) {
    std::vector<int> out(static_cast<std::size_t>(count));
    std::iota(out.begin(), out.end(), 0);
    return out;
}

// The pairs share no number, so their order does not matter: position 8 holds 13 and position 13
// holds 8. Numbers in the table must stay below 138, the size of the list.
std::vector<int> Exchanged() {
    static constexpr std::pair<int, int> kSwaps[] = {{8, 13},    {19, 25},   {23, 27},   {29, 35},   {32, 38},
                                                     {40, 41},   {43, 44},   {45, 48},   {47, 53},   {49, 55},
                                                     {58, 62},   {60, 68},   {63, 72},   {67, 74},   {71, 78},
                                                     {76, 84},   {80, 95},   {87, 90},   {94, 102},  {109, 115},
                                                     {112, 113}, {118, 123}, {121, 125}, {124, 126}, {127, 133},
                                                     {129, 132}, {131, 135}};
    std::vector<int> out = Ascending(138);
    for (const auto& [a, b] : kSwaps) std::swap(out[static_cast<std::size_t>(a)], out[static_cast<std::size_t>(b)]);
    return out;
}

// Runs of the ordinary levels with one portal level (138 onwards) after each run.
std::vector<int> WithTeleports() {
    // Both ends of a run are included, and the runs together cover 0 to 137 without a gap.
    static constexpr std::pair<int, int> kRuns[] = {{0, 14},    {15, 24},   {25, 34},  {35, 44}, {45, 54},
                                                    {55, 64},   {65, 74},   {75, 84},  {85, 94}, {95, 104},
                                                    {105, 114}, {115, 126}, {127, 137}};
    std::vector<int> out;
    int portal = 138;
    for (std::size_t r = 0; r < std::size(kRuns); ++r) {
        for (int i = kRuns[r].first; i <= kRuns[r].second; ++i) out.push_back(i);
        // The last run has no portal level after it, so 13 runs bring 12 of them, 138 to 149, for
        // 150 entries. Position 15 holds 138 and position 16 holds 15.
        if (r + 1 < std::size(kRuns)) out.push_back(portal++);
    }
    return out;
}

} // namespace

// Defined in this order, which is the order they are filled in.
const int LevelData::levelsPerChunk = 20;
const int LevelData::themesAmount = 5;
const std::vector<int> LevelData::levels = Ascending(138);
const std::vector<int> LevelData::newLevels = Exchanged();
const std::vector<int> LevelData::levelsTeleport = WithTeleports();
const std::map<std::string, std::vector<int>, std::less<>> LevelData::order = {
    {"levels", LevelData::levels}, {"newLevels", LevelData::newLevels}, {"levelsTeleport", LevelData::levelsTeleport}};
const std::vector<std::string> LevelData::chunksTitles = {"Easy peasy",         "Piece of cake", "Let's rock",
                                                          "I'm good",           "Hard rocking",  "Iron Slug",
                                                          "Mission impossible", "Nerd's corner"};

int LevelData::GetLevelIndex(int i) {
    // The iterator is used without a test for end(), which relies on the "levels" entry above
    // staying in the map.
    const std::vector<int>& sequence = order.find("levels")->second;
    if (i < 0 || static_cast<std::size_t>(i) >= sequence.size()) return -1;
    return sequence[static_cast<std::size_t>(i)];
}

std::string LevelData::GetTitle(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= chunksTitles.size()) {
        Log::Warn("LevelData: no title for chapter " + std::to_string(i));
        return {};
    }
    return chunksTitles[static_cast<std::size_t>(i)];
}

int LevelData::GetThemesAmount() { return 5; }

} // namespace vexa
