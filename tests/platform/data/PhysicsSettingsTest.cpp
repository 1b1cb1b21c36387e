/*
 * Writes small JSON files into a temporary folder, reads them with PhysicsSettings::Read and
 * checks both the settings returned and the text logged. A table of cases drives one parameterised
 * test for files that hold a JSON object: a bad entry there costs only itself, so Read still
 * returns settings, with clean false and the entry's place in the log. A plain test covers files
 * that give no settings at all. Both tests capture the log into a local string, so the capture has
 * to end before that string goes out of scope.
 */
#include "platform/data/PhysicsSettings.h"
#include "platform/core/Log.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace vexa::test {
namespace {

// Both worlds' files are read by one reader: the cases hold for a 2D and a 3D world alike, but
// for the number of gravity's axes.
struct SettingsCase {
    // Passed through CaseName to form the test's name, because GoogleTest accepts only letters,
    // digits and underscores there.
    const char* name;
    int axes;
    const char* text;
    // Empty both when the file sets no gravity and when its gravity is refused; clean tells the
    // two apart.
    std::vector<float> gravity;
    // In the order of the file, also within a pair: ["dead", "Default"] gives {8, 0}, not {0, 8}.
    std::vector<std::pair<int, int>> pairs;
    bool clean;
    const char* logged; // part of the complaint ("" for none)
};

class PhysicsSettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(PhysicsSettingsFile, ReadsWhatIsGoodAndNamesWhatIsNot) {
    const SettingsCase& c = GetParam();
    TempDataDir dir("physics-settings");
    const auto file = dir.path / "physics.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before Read
    // opens the file.
    std::ofstream(file) << c.text;
    // Knows two layer names; -1 is the answer for an unknown one.
    auto layerOf = [](std::string_view name) { return name == "Default" ? 0 : name == "dead" ? 8 : -1; };
    std::string log;
    Log::SetCapture(&log);
    const auto settings = PhysicsSettings::Read(file, c.axes, layerOf);
    // Released before the ASSERT below, which returns from the test on failure and would leave the
    // log pointing at a dead string.
    Log::SetCapture(nullptr);
    ASSERT_TRUE(settings.has_value()) << log;
    EXPECT_EQ(settings->gravity, c.gravity);
    EXPECT_EQ(settings->ignoredPairs, c.pairs);
    EXPECT_EQ(settings->clean, c.clean);
    // An empty expectation is strict: nothing at all may have been logged.
    if (*c.logged) EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    else EXPECT_EQ(log, "");
}

// The index in a complaint is the pair's position in the list. With [["dead", "nowhere"], ["dead",
// "dead"]], "nowhere" maps to -1, so pair 0 is dropped and named, while pair 1 is kept as {8, 8}:
// a layer may ignore itself. Numbers skip the name lookup, and 31 is accepted where 32 and -1 are
// not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSettingsFile,
    ::testing::Values(
        SettingsCase{"3D gravity", 3, R"({"gravity": [0, -9.81, 0]})", {0, -9.81f, 0}, {}, true, ""},
        SettingsCase{"2D gravity", 2, R"({"gravity": [1, -5]})", {1, -5}, {}, true, ""},
        SettingsCase{"3D gravity of two axes", 3, R"({"gravity": [0, -5]})", {}, {}, false, "/gravity: expected 3"},
        SettingsCase{
            "2D gravity of three axes", 2, R"({"gravity": [0, -5, 0]})", {}, {}, false, "/gravity: expected 2"},
        SettingsCase{"gravity not numbers", 3, R"({"gravity": [0, "down", 0]})", {}, {}, false, "/gravity"},
        SettingsCase{"pairs by name and number",
                     3,
                     R"({"ignoreCollisions": [["dead", "Default"], [8, 31]]})",
                     {},
                     {{8, 0}, {8, 31}},
                     true,
                     ""},
        SettingsCase{"an unknown name is skipped",
                     2,
                     R"({"ignoreCollisions": [["dead", "nowhere"], ["dead", "dead"]]})",
                     {},
                     {{8, 8}},
                     false,
                     "/ignoreCollisions/0: expected two layers"},
        SettingsCase{"numbers beyond the layers",
                     3,
                     R"({"ignoreCollisions": [[0, 32], [-1, 0]]})",
                     {},
                     {},
                     false,
                     "/ignoreCollisions/1"},
        SettingsCase{"a pair that is not two",
                     2,
                     R"({"ignoreCollisions": [["dead"], "dead"]})",
                     {},
                     {},
                     false,
                     "/ignoreCollisions/1"},
        SettingsCase{"pairs not a list",
                     3,
                     R"({"gravity": [0, -1, 0], "ignoreCollisions": {"dead": "Default"}})",
                     {0, -1, 0},
                     {},
                     false,
                     "/ignoreCollisions: expected a list"}),
    [](const auto& param) { return CaseName(param.param.name); });

// Shares its name with the fixture above without a clash, since the parameterised suite runs as
// Cases/PhysicsSettingsFile. The three reads add to one log, so each complaint is found by its
// file name.
TEST(PhysicsSettingsFile, AFileThatIsNoSettingsChangesNothing) {
    TempDataDir dir("physics-settings");
    std::string log;
    Log::SetCapture(&log);
    EXPECT_FALSE(PhysicsSettings::Read(dir.path / "missing.json", 3).has_value());
    std::ofstream(dir.path / "list.json") << "[1, 2]";
    EXPECT_FALSE(PhysicsSettings::Read(dir.path / "list.json", 2).has_value());
    std::ofstream(dir.path / "broken.json") << "{\"gravity\": ";
    EXPECT_FALSE(PhysicsSettings::Read(dir.path / "broken.json", 2).has_value());
    Log::SetCapture(nullptr);
    EXPECT_NE(log.find("missing.json"), std::string::npos) << log;
    EXPECT_NE(log.find("list.json: expected a JSON object"), std::string::npos) << log;
    EXPECT_NE(log.find("broken.json"), std::string::npos) << log;
}

} // namespace
} // namespace vexa::test
