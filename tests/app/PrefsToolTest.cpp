/*
 * Checks that the prefs command and the game's own Preferences class read and write one store in
 * the same data folder. Values go in through the tool, come out through Preferences, and one
 * written by Preferences is then shown by the tool. Each command is a separate process, so
 * whatever is seen later has passed through the files on disk.
 */
#include "platform/prefs/Preferences.h"
#include "platform/prefs/SettingsFile.h"
#include "tests/support/RunVexa.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vexa {
namespace {

namespace fs = std::filesystem;

// The binary with `arguments` (already shell-safe) and `input` on its standard input.
test::RunResult Vexa(const std::string& arguments, const std::string& input = "") {
    // The input sits inside single quotes in the shell line, so it must not contain one itself; a
    // newline in it reaches the command unchanged.
    return test::RunVexa(arguments, "printf '%s' '" + input + "' | ");
}

class PrefsTool : public ::testing::Test {
protected:
    // Members initialise in this order, and folder and dir are both derived from data, so data
    // must stay first.
    test::TempDataDir data{"prefstool"};
    fs::path folder = data.path;
    std::string dir = "--data-dir " + folder.string();
};

TEST_F(PrefsTool, SetShowGetAndResetAgreeWithTheGamesStore) {
    EXPECT_EQ(Vexa("prefs " + dir + " show --json").out, "{}\n");
    EXPECT_FALSE(fs::exists(folder / "prefs.db")) << "looking creates nothing";

    EXPECT_EQ(Vexa("prefs " + dir + " set level 7 --type int").exitCode, 0);
    EXPECT_EQ(Vexa("prefs " + dir + " set vol 0.1 --type float").exitCode, 0);
    EXPECT_EQ(Vexa("prefs " + dir + " set noVibro true --type bool").exitCode, 0);
    EXPECT_EQ(Vexa("prefs " + dir + " set skins '1 0' --type string").exitCode, 0);
    // A value that does not fit its type and an unknown type both exit with 2 and store nothing,
    // which the HasKey check below confirms.
    EXPECT_EQ(Vexa("prefs " + dir + " set hints many --type int").exitCode, 2);
    EXPECT_EQ(Vexa("prefs " + dir + " set hints 3 --type long").exitCode, 2);

    {
        // The game opens the same store with the key the tool made on first use.
        auto prefs = Preferences::OpenInFolder(folder, SettingsFile::Load(folder));
        EXPECT_EQ(prefs->GetInt("level"), 7);
        EXPECT_FLOAT_EQ(prefs->GetFloat("vol"), 0.1f);
        EXPECT_TRUE(prefs->GetBool("noVibro"));
        EXPECT_EQ(prefs->GetString("skins"), "1 0");
        EXPECT_FALSE(prefs->HasKey("hints"));
        // There is no explicit save call: the value has to be on disk once prefs leaves this
        // scope, since the next command is another process.
        prefs->SetInt("coins", 20);
    }

    const auto shown = nlohmann::json::parse(Vexa("prefs " + dir + " show --json").out);
    // Comparing parsed JSON ignores key order and spacing, but numbers must match exactly: vol has
    // to print as 0.1, not as the float widened to 0.100000001.
    EXPECT_EQ(shown, nlohmann::json::parse(R"({"coins": {"type": "int", "value": 20},
        "level": {"type": "int", "value": 7}, "noVibro": {"type": "bool", "value": true},
        "skins": {"type": "string", "value": "1 0"}, "vol": {"type": "float", "value": 0.1}})"));

    EXPECT_EQ(Vexa("prefs " + dir + " get level").out, "7\n");
    EXPECT_EQ(Vexa("--data-dir " + folder.string() + " prefs get vol").out, "0.1\n");
    // An absent key exits with 1, apart from the 2 given for bad arguments.
    const test::RunResult missing = Vexa("prefs " + dir + " get never");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");

    EXPECT_EQ(Vexa("prefs " + dir + " reset", "n\n").exitCode, 1);
    EXPECT_EQ(Vexa("prefs " + dir + " get level").out, "7\n") << "declined: nothing changed";
    EXPECT_EQ(Vexa("prefs " + dir + " reset", "y\n").exitCode, 0);
    EXPECT_EQ(Vexa("prefs " + dir + " show --json").out, "{}\n");
    // Stores something again so that reset --yes has a value to remove.
    EXPECT_EQ(Vexa("prefs " + dir + " set level 2 --type int").exitCode, 0);
    EXPECT_EQ(Vexa("prefs " + dir + " reset --yes").exitCode, 0);
    EXPECT_EQ(Vexa("prefs " + dir + " get level").exitCode, 1);
}

} // namespace
} // namespace vexa
