#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {
class Engine;
class SceneObject;
class Summary;
} // namespace vexa

namespace vexa::app {

// A headless campaign (`--levels A-B`): the autoplay player plays level after level in one
// process and the campaign moves on the way a player does. A win is followed through the result
// panel's next button; a loss is left to the game's own reload, with the next number saved as a
// player would choose it; a level still undecided after its time is moved on from through the
// same next-level step. Each level's outcome goes into the run's summary.
class Campaign {
public:
    struct LevelRecord {
        int level = 0;
        bool generated = false;
        std::string outcome; // won | lost | none
        int stars = 0;       // 0 unless won
        int enemies = 0;
        int enemiesKilled = 0;
        double seconds = 0;       // game clock from the level's scene load to its outcome
        std::uint64_t frames = 0; // frames over the same span
        double wallMs = 0;
        long long residentKb = 0; // the process's resident memory when the outcome was known
    };

    // "A-B" with 1 <= A <= B <= largest: false (and `error` says why) when the text is not that.
    static bool ParseRange(const std::string& text, int largest, int& first, int& last, std::string& error);

    // `secondsPerLevel` bounds each level's unscaled clock.
    Campaign(int first, int last, double secondsPerLevel);

    // Called once the first level's scene is loaded, before the first frame.
    void Begin(Engine& engine) { StartLevel(engine); }
    // Called after every frame; true once the campaign is over (done or failed).
    bool AfterFrame(Engine& engine);
    // Set when the game did not move on as it should; the run then fails with this reason.
    const std::string& Error() const { return error; }
    const std::vector<LevelRecord>& Records() const { return records; }
    // Adds the "levels" list and the "campaign" totals.
    void AddTo(Summary& summary) const;

    // Resident memory of this process in kilobytes (0 when it cannot be read).
    static long long ResidentKb();

private:
    enum class Stage { Playing, Result, Moving, Over };

    void StartLevel(Engine& engine);
    void Finish(Engine& engine, const char* outcome, int stars);
    // True when the campaign ends with the level just finished.
    bool MoveOn(Engine& engine);
    void Fail(const std::string& reason);
    static bool Press(SceneObject& button);

    int first;
    int last;
    double secondsPerLevel;
    Stage stage = Stage::Playing;
    int expectedLevel;
    int level = 0;
    std::uint64_t scenesSeen = 0;
    double levelStartTime = 0;
    double levelStartUnscaled = 0;
    std::uint64_t levelStartFrame = 0;
    double levelStartWallMs = 0;
    double stageSince = 0; // unscaled clock when the current stage began
    bool releasePending = false;
    std::vector<LevelRecord> records;
    std::string error;
};

} // namespace vexa::app
