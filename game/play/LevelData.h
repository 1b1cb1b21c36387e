#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// The level catalogue: chapters of twenty levels with their titles, and the orders that map a
// position in the level sequence to the number of a level template. All class-wide and fixed.
class LevelData {
public:
    LevelData() = delete;

    static const int levelsPerChunk;              // 20 levels per chapter
    static const int themesAmount;                // 5 visual themes
    static const std::vector<int> levels;         // 138 entries: entry i is i
    static const std::vector<int> newLevels;      // levels with 27 pairs exchanged
    static const std::vector<int> levelsTeleport; // 150 entries: the portal levels 138..149 mixed in
    static const std::map<std::string, std::vector<int>, std::less<>> order; // only "levels" is read
    static const std::vector<std::string> chunksTitles;                      // chapter 0 to 7

    // order["levels"][i]; -1 when i is past its end (or negative).
    static int GetLevelIndex(int i);
    // The title of chapter i; empty past the last chapter.
    static std::string GetTitle(int i);
    static int GetThemesAmount();
};

} // namespace vexa
