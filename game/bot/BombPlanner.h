#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vexa {

// Finds which bombs of a physics level to tap, and when, by trying the choices in copies of the
// level that this same program plays headless. The engine is deterministic, so a copy given the
// same taps at the same frames does exactly what the game will do. Nothing is read from the level
// about its solution: the planner sees only what a player sees, the bombs on the screen.
class BombPlanner {
public:
    struct Tap {
        double time = 0;  // unscaled seconds since the start of the run
        Vector2 screen{}; // pixels, origin bottom left
    };
    // The run to copy.
    struct Setup {
        int level = 1;
        std::uint64_t seed = 1;
        std::filesystem::path assets;
        int width = 540;
        int height = 960;
    };

    // Seconds a tap is given to play out before the next choice.
    static constexpr double kSettleSeconds = 2.5;
    // After the last bomb, until the level is decided.
    static constexpr double kLastSettleSeconds = 15.0;
    // Copies tried at most for one plan.
    static constexpr int kMaxTrials = 80;

    // A plan from `now`, with the bombs at `bombs` on the screen: the first that wins, else the one
    // that killed the most.
    std::vector<Tap> Plan(const Setup& setup, double now, const std::vector<Vector2>& bombs);
    int Trials() const { return trials; }
    bool FoundWin() const { return foundWin; }

    // The input script that plays `taps` (one line per finger event).
    static std::string Script(const std::vector<Tap>& taps);
    // The frame a tap lands in: the first whose clock has reached the tap's time less half a frame.
    static bool IsDue(double tapTime, double now) { return now >= tapTime - kHalfFrame; }
    static constexpr double kHalfFrame = 1.0 / 120.0;
    static constexpr double kTapHold = 2.0 / 60.0; // seconds the finger stays down

private:
    struct Trial {
        bool ran = false;
        std::string outcome; // "won", "lost" or "none"
        int killed = 0;
        double endTime = 0;
        std::vector<Vector2> bombs; // still waiting, where they stand at the end
    };
    Trial Run(const Setup& setup, const std::vector<Tap>& taps, double until);

    std::filesystem::path folder;
    int trials = 0;
    bool foundWin = false;
};

} // namespace vexa
