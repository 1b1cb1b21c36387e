/*
 * Checks how timed input events, written one JSON object to a line, are read, refused and handed
 * out, and how a summary is written as JSON. Parse takes the text itself and Load a file; both
 * give nothing and fill the error string when a line is wrong. A good script is drained with
 * TakeDue, which must be asked with rising times and gives each event once. The summary test
 * shares nothing with the others.
 */
#include "platform/automation/InputScript.h"
#include "platform/automation/Summary.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vexa {
namespace {

TEST(InputScriptTest, ReadsEveryKindInOrder) {
    std::string error;
    auto script = InputScript::Parse(R"({"t": 0.5, "down": [270, 300]}
{"t": 0.6, "move": [330, 300]}

{"t": 1.2, "up": true}
{"t": 2.0, "tap": "Canvas/StartPanel/ButtonPlay"}
{"t": 3.0, "key": "back"})",
                                     "script", error);
    ASSERT_TRUE(script) << error;
    // Only the event at 0.5 is due; the one at 0.6 waits for the next call.
    const auto first = script->TakeDue(0.55);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, InputEvent::Kind::Down);
    const auto next = script->TakeDue(1.5);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].kind, InputEvent::Kind::Move);
    EXPECT_FLOAT_EQ(next[0].position.x, 330);
    // Asking again for the same time gives nothing, since the two events were already taken.
    EXPECT_TRUE(script->TakeDue(1.5).empty());
    EXPECT_FALSE(script->IsFinished());
    const auto rest = script->TakeDue(10);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].path, "Canvas/StartPanel/ButtonPlay");
    EXPECT_EQ(rest[1].line, 6);
    EXPECT_TRUE(script->IsFinished());
}

// A file is read a line at a time, but all of it is checked when it is opened: a bad last line
// refuses the script before anything runs.
TEST(InputScriptTest, AFileIsCheckedWholeBeforeItsEventsAreRead) {
    const test::TempDataDir folder("script");
    const auto file = folder.path / "input.jsonl";
    auto write = [&file](bool badLastLine) {
        std::ofstream out(file);
        for (int i = 0; i < 1000; ++i) out << "{\"t\": " << i * 0.01 << ", \"move\": [1, 2]}\n";
        if (badLastLine) out << "{\"t\": 99, \"tap\": 3}\n";
    };
    write(true);
    std::string error;
    EXPECT_FALSE(InputScript::Load(file, error));
    EXPECT_EQ(error, file.string() + ":1001: \"tap\" takes a scene path");
    // Opening the file again for writing empties it first, so the bad line is gone.
    write(false);
    auto script = InputScript::Load(file, error);
    ASSERT_TRUE(script) << error;
    // 4.995 lies between the events at 4.99 and 5.00, so rounding in the written times cannot
    // change the count: indexes 0 to 499 are due.
    EXPECT_EQ(script->TakeDue(4.995).size(), 500u);
    EXPECT_EQ(script->TakeDue(100).size(), 500u);
    EXPECT_TRUE(script->IsFinished());
}

TEST(InputScriptTest, BadLinesNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"t\": 1, \"down\": [1]}", "script:1: \"down\" takes [x, y]"},
        {"not json", "script:1: not a JSON object"},
        {"{\"down\": [1, 2]}", "script:1: \"t\" must be a number >= 0"},
        {"{\"t\": 2, \"up\": true}\n{\"t\": 1, \"up\": true}", "script:2: events must be in time order"},
        {"{\"t\": 1, \"jump\": true}", "script:1: expected one of down, move, up, tap, key"},
        {"{\"t\": 1, \"key\": \"home\"}", "script:1: \"key\" knows only \"back\""},
        {"{\"t\": 1, \"tap\": \"\"}", "script:1: \"tap\" takes a scene path"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "script", error)) << c.text;
        EXPECT_EQ(error, c.message);
    }
}

TEST(SummaryTest, FieldsKeepTheirOrderAndTypes) {
    Summary summary;
    summary.Set("level", 3);
    summary.Set("outcome", "won");
    // Fields come out in the order they were set, but a map's keys come out sorted, so
    // "Machinegun" is expected before "Shotgun".
    summary.Set("enemies", std::map<std::string, int>{{"Shotgun", 5}, {"Machinegun", 1}});
    summary.Set("generated", false);
    summary.Set("analytics",
                std::vector<std::map<std::string, std::string>>{{{"status", "start"}, {"progression", "3"}}});
    EXPECT_EQ(summary.Text(), R"({"level":3,"outcome":"won","enemies":{"Machinegun":1,"Shotgun":5},"generated":false,)"
                              R"("analytics":[{"progression":"3","status":"start"}]})");
}

} // namespace
} // namespace vexa
