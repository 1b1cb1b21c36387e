/*
 * Searches for a bomb-tapping plan by playing candidate tap lists in child processes of this same
 * program. Plan keeps a queue of tap lists; Run writes one as an input script, starts the child
 * and picks the outcome, kills, end time and remaining bombs out of its printed summary. Each
 * remaining bomb then becomes a longer tap list, queued to be replayed from the start. Run works
 * inside the temporary folder that Plan creates, so it is usable only between the creation and the
 * removal of that folder.
 */
#include "game/bot/BombPlanner.h"

#include "platform/automation/ChildRun.h"
#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <system_error>

namespace vexa {

namespace {

// The number after "key": in a summary; `fallback` when it is not there.
double NumberAfter(const std::string& text, const std::string& key, double fallback) {
    // The match is literal, with no space allowed after the colon, and the first occurrence in the
    // text wins.
    const std::string needle = "\"" + key + "\":";
    const std::size_t at = text.find(needle);
    if (at == std::string::npos) return fallback;
    // A key that is present but not followed by a number gives 0, not the fallback.
    return std::strtod(text.c_str() + at + needle.size(), nullptr);
}

// Gives an empty string when the key or the closing quote is absent. The value ends at the next
// quote, so it must not contain an escaped one.
std::string StringAfter(const std::string& text, const std::string& key) {
    const std::string needle = "\"" + key + "\":\"";
    const std::size_t at = text.find(needle);
    if (at == std::string::npos) return {};
    const std::size_t end = text.find('"', at + needle.size());
    return end == std::string::npos ? std::string{} : text.substr(at + needle.size(), end - at - needle.size());
}

// "bombsLeft":["x y", ...]
std::vector<Vector2> PointsAfter(const std::string& text, const std::string& key) {
    std::vector<Vector2> points;
    const std::string needle = "\"" + key + "\":[";
    std::size_t at = text.find(needle);
    if (at == std::string::npos) return points;
    const std::size_t end = text.find(']', at);
    at += needle.size();
    // Each pass takes one quoted pair and resumes after its closing quote. Quotes past the bracket
    // belong to later keys and end the loop.
    while (at < end) {
        const std::size_t open = text.find('"', at);
        if (open == std::string::npos || open > end) break;
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos || close > end) break;
        float x = 0, y = 0;
        // "12.0 34.5" becomes {12, 34.5}; an entry without two numbers is skipped.
        if (std::sscanf(text.c_str() + open + 1, "%f %f", &x, &y) == 2) points.push_back({x, y});
        at = close + 1;
    }
    return points;
}

} // namespace

// Both events are shifted half a frame early, the same threshold IsDue uses, so rounding of the
// clock cannot push a tap into the next frame. A tap at 3.0 goes down at 2.991667 and up at
// 3.025000.
std::string BombPlanner::Script(const std::vector<Tap>& taps) {
    std::string script;
    char line[128];
    for (const Tap& tap : taps) {
        std::snprintf(line, sizeof line, "{\"t\": %.6f, \"down\": [%.1f, %.1f]}\n", tap.time - kHalfFrame,
                      static_cast<double>(tap.screen.x), static_cast<double>(tap.screen.y));
        script += line;
        std::snprintf(line, sizeof line, "{\"t\": %.6f, \"up\": true}\n", tap.time - kHalfFrame + kTapHold);
        script += line;
    }
    return script;
}

BombPlanner::Trial BombPlanner::Run(const Setup& setup, const std::vector<Tap>& taps, double until) {
    Trial trial;
    // Counted before anything can fail, so failed launches also use up the budget that Plan
    // checks.
    ++trials;
    const std::filesystem::path scriptFile = folder / "taps.jsonl";
    {
        // The inner block closes the stream, which flushes the script to disk before the child
        // opens it.
        std::ofstream out(scriptFile);
        out << Script(taps);
        if (!out) return trial;
    }
    std::error_code ec;
    // Clears what the previous trial stored, since a copy must not start from another copy's data.
    // An error here is ignored.
    std::filesystem::remove_all(folder / "data", ec);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", until);
    // Level, seed and screen size repeat the run being copied; the taps are in pixels, so they fit
    // only that size. The child is asked to stop when the level is over or at the time limit.
    const std::vector<std::string> args = {"--headless",
                                           "--start",
                                           "level",
                                           "--level",
                                           std::to_string(setup.level),
                                           "--seed",
                                           std::to_string(setup.seed),
                                           "--assets",
                                           setup.assets.string(),
                                           "--size",
                                           std::to_string(setup.width) + "x" + std::to_string(setup.height),
                                           "--data-dir",
                                           (folder / "data").string(),
                                           "--input",
                                           scriptFile.string(),
                                           "--until",
                                           "over",
                                           "--max-seconds",
                                           seconds,
                                           "--summary",
                                           "-",
                                           "--log-level",
                                           "error"};
    std::string error;
    const auto result = RunThisProgram(args, &error);
    // The trial goes back with ran still false, which makes Plan drop this tap list.
    if (!result || result->exitCode != 0) {
        Log::Warn("bomb planner: a trial run failed" + (error.empty() ? std::string{} : ": " + error));
        return trial;
    }
    const std::string& text = result->output;
    trial.ran = true;
    trial.outcome = StringAfter(text, "outcome");
    trial.killed = static_cast<int>(NumberAfter(text, "enemiesKilled", 0));
    trial.endTime = NumberAfter(text, "seconds", until);
    trial.bombs = PointsAfter(text, "bombsLeft");
    return trial;
}

std::vector<BombPlanner::Tap> BombPlanner::Plan(const Setup& setup, double now, const std::vector<Vector2>& bombs) {
    trials = 0;
    foundWin = false;
    folder = MakeTemporaryFolder("vexa-planner-");
    if (folder.empty()) {
        Log::Warn("bomb planner: no temporary folder; tapping the first bomb");
        // Without a folder no trial can run, so the plan is a single immediate tap, or nothing
        // when there are no bombs.
        return bombs.empty() ? std::vector<Tap>{} : std::vector<Tap>{{now, bombs[0]}};
    }
    // Breadth first over the order of the taps, each given time to play out, best kills first at
    // equal depth. A node is the taps so far; its trial says where the remaining bombs ended up.
    struct Node {
        std::vector<Tap> taps;
        int killed = 0;
    };
    std::deque<Node> open;
    // One single-tap list per bomb. New lists join at the back, so shorter plans are tried before
    // longer ones.
    for (const Vector2& b : bombs) open.push_back({{{now, b}}, 0});
    std::vector<Tap> best;
    // Below zero so that the first trial that runs becomes the best plan even with no kills.
    int bestKilled = -1;
    while (!open.empty() && trials < kMaxTrials) {
        Node node = std::move(open.front());
        open.pop_front();
        // With now at 1.0 the first trial runs until 3.5; if it lasts that long, its follow-up
        // taps come at 3.5 and are played until 6.0.
        Trial trial = Run(setup, node.taps, node.taps.back().time + kSettleSeconds);
        if (!trial.ran) continue;
        // The last bomb: let everything play out to the end.
        if (trial.outcome == "none" && trial.bombs.empty())
            trial = Run(setup, node.taps, node.taps.back().time + kLastSettleSeconds);
        if (!trial.ran) continue;
        Log::Debug("bomb planner: " + std::to_string(node.taps.size()) + " taps, last at " +
                   std::to_string(node.taps.back().time) + ": " + trial.outcome + ", " + std::to_string(trial.killed) +
                   " killed, " + std::to_string(trial.bombs.size()) + " bombs left");
        // Strictly greater, so a tie keeps the earlier plan, which has no more taps. A lost trial
        // can still be the best one.
        if (trial.killed > bestKilled) {
            bestKilled = trial.killed;
            best = node.taps;
        }
        if (trial.outcome == "won") {
            foundWin = true;
            best = node.taps;
            break;
        }
        if (trial.outcome == "lost") continue;
        // The next tap aims at where the bomb stood when this trial ended, at that very time; both
        // hold only if the earlier taps are replayed unchanged.
        for (const Vector2& b : trial.bombs) {
            Node next{node.taps, trial.killed};
            next.taps.push_back({trial.endTime, b});
            open.push_back(std::move(next));
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    Log::Info("bomb planner: " + std::to_string(trials) + " trials, " + (foundWin ? "a winning plan" : "no win") +
              " of " + std::to_string(best.size()) + " taps");
    return best;
}

} // namespace vexa
