#pragma once

#include "tests/support/RunVexa.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace vexa::test {

// What one headless run of the game left behind, read back as a player's tools would: its
// summary, the saved preferences and the analytics events.
struct Session {
    RunResult run;
    nlohmann::json summary;             // discarded when the run printed none
    nlohmann::json prefs;               // key -> {"type", "value"}, from `vexa prefs show --json`
    std::vector<std::string> analytics; // "status:progression" per line of analytics.jsonl

    // A saved value; null when the key is not saved.
    nlohmann::json Pref(const std::string& key) const {
        return prefs.contains(key) ? prefs[key]["value"] : nlohmann::json();
    }
};

// One headless process on `data` with the seed 1: `input` (JSON objects, one a line; none: no
// script) is its input script, `arguments` come last. Expects exit status `expectedExit` and a
// summary on standard output.
inline Session RunSession(const TempDataDir& data, const std::vector<nlohmann::json>& input,
                          const std::string& arguments, int expectedExit = 0) {
    std::string script;
    if (!input.empty()) {
        const auto file = data.path / "input.jsonl";
        std::ofstream out(file);
        for (const nlohmann::json& line : input) out << line.dump() << "\n";
        script = " --input '" + file.string() + "'";
    }
    Session session;
    session.run = RunVexa("--headless " + data.Arg() + " --seed 1" + script + " --summary - " + arguments);
    EXPECT_EQ(session.run.exitCode, expectedExit) << arguments << "\n" << session.run.err;
    session.summary = nlohmann::json::parse(session.run.out, nullptr, false);
    EXPECT_TRUE(session.summary.is_object()) << arguments << ": " << session.run.out;
    session.prefs = nlohmann::json::parse(RunVexa("prefs " + data.Arg() + " show --json").out, nullptr, false);
    std::ifstream events(data.path / "analytics.jsonl");
    for (std::string line; std::getline(events, line);) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object())
            session.analytics.push_back(event.value("status", "?") + ":" + event.value("progression", "?"));
    }
    return session;
}

} // namespace vexa::test
