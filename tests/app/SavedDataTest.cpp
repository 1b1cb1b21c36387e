// The player's saved state through the binary, as a player meets it: a lost preferences key, a
// read-only data folder, a broken store looked at with the tools, a data folder that is no folder,
// and a slow configuration server.
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunVexa.h"
#include "tests/support/WithoutFileOverride.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace vexa {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A proxy set in the environment must not stand between the game and the test's own server.
[[maybe_unused]] const bool kNoProxy = setenv("NO_PROXY", "127.0.0.1", 1) == 0;

// A file that cannot be opened reads as empty text, so callers cannot tell a missing file from an
// empty one.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keyed by file name, so two snapshots compare equal whatever order the directory is listed in. A
// file added, removed, renamed or altered makes them differ; permissions are not recorded. It does
// not descend into subfolders.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename()] = ReadBytes(entry.path());
    return files;
}

// A short headless run from the main menu; the level it would play is in the summary.
json Play(const test::TempDataDir& data, const std::string& prefix = "") {
    // The summary goes to standard output, which must therefore hold nothing but the JSON; text
    // that does not parse gives a discarded value instead of an exception.
    const auto run = test::RunVexa("--headless " + data.Arg() + " --max-seconds 0.5 --summary -", prefix);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::parse(run.out, nullptr, false);
}

// Returns the printed line with its newline, such as "7\n", and drops the exit status.
std::string Get(const test::TempDataDir& data, const char* key) {
    return test::RunVexa("prefs " + data.Arg() + " get " + key).out;
}

// A first run, then progress: level 7 with five hints.
void SaveProgress(const test::TempDataDir& data) {
    Play(data);
    // A failed assertion here leaves only this helper, not the test that called it.
    for (const char* set : {"set level 7 --type int", "set hints 5 --type int"})
        ASSERT_EQ(test::RunVexa("prefs " + data.Arg() + " " + set).exitCode, 0) << set;
}

struct LostKeyCase {
    // Becomes part of both the data folder's name and the test's name, so it is limited to letters
    // and digits.
    const char* name;
    const char* settingsAfterLoss; // nullptr: settings.json deleted
};

class LostKey : public ::testing::TestWithParam<LostKeyCase> {};

// Saves progress, takes the key away, and checks that neither the tool nor the game touches the
// store they can no longer read. Putting the original settings.json back must then make the same
// store readable again.
TEST_P(LostKey, PlayGoesOnFromDefaultsAndTheOldSettingsBringEverythingBack) {
    test::TempDataDir data(std::string("lostkey-") + GetParam().name);
    SaveProgress(data);
    const fs::path settings = data.path / "settings.json";
    // Both snapshots have to be taken before the key is lost: one is written back at the end, the
    // other proves the store stayed the same byte for byte.
    const std::string original = ReadBytes(settings);
    const std::string store = ReadBytes(data.path / "prefs.db");

    if (GetParam().settingsAfterLoss) {
        std::ofstream(settings) << GetParam().settingsAfterLoss;
    } else {
        fs::remove(settings);
    }
    const auto looked = test::RunVexa("prefs " + data.Arg() + " get level");
    EXPECT_EQ(looked.exitCode, 1);
    EXPECT_NE(looked.err.find("holds no \"prefsKey\""), std::string::npos) << looked.err;
    // The file is there afterwards only in the case that wrote a replacement; where it was
    // deleted, the tool must not create it.
    EXPECT_EQ(fs::exists(settings), GetParam().settingsAfterLoss != nullptr) << "looking writes no settings";
    EXPECT_EQ(test::RunVexa("prefs " + data.Arg() + " show").exitCode, 1);

    // Level 7 is still in the store, so a 1 here shows that the run started from defaults.
    EXPECT_EQ(Play(data)["level"], 1) << "defaults, in memory";
    EXPECT_EQ(ReadBytes(data.path / "prefs.db"), store) << "nothing re-keyed or overwritten";
    // Holds as well when settings.json does not exist, because ReadBytes then returns empty text.
    EXPECT_EQ(ReadBytes(settings).find("prefsKey"), std::string::npos) << "no new key";
    const std::string log = ReadBytes(data.path / "vexa.log");
    EXPECT_NE(log.find("cannot be read; they are left untouched"), std::string::npos) << log;
    EXPECT_NE(log.find("put back the settings.json"), std::string::npos) << log;

    // Opening the stream truncates the file, so the original text replaces whatever the case left
    // there.
    std::ofstream(settings) << original;
    EXPECT_EQ(Get(data, "level"), "7\n");
    EXPECT_EQ(Get(data, "hints"), "5\n");
    EXPECT_EQ(Play(data)["level"], 7);
}

// One case has no settings file at all, the other a valid one that lacks only the key; both must
// end the same way.
INSTANTIATE_TEST_SUITE_P(Trials, LostKey,
                         ::testing::Values(LostKeyCase{"SettingsDeleted", nullptr},
                                           LostKeyCase{"KeyRemoved", R"({"httpTimeoutSeconds": 10})"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(ReadOnlyFolder, PlaysTheSavedLevelAndChangesNothing) {
    test::TempDataDir data("readonly");
    SaveProgress(data);
    for (const auto& entry : fs::directory_iterator(data.path)) fs::permissions(entry.path(), fs::perms::owner_read);
    // Read and execute on the folder let its files be listed and opened, while creating, renaming
    // or deleting entries is refused.
    fs::permissions(data.path, fs::perms::owner_read | fs::perms::owner_exec);
    const auto before = FolderBytes(data.path);
    // Permission bits do not hold back the superuser, so the commands run behind this prefix to
    // meet the folder as an ordinary user would.
    const std::string asAUser = test::WithoutFileOverride::CommandPrefix();

    EXPECT_EQ(Play(data, asAUser)["level"], 7);
    const auto got = test::RunVexa("prefs " + data.Arg() + " get hints", asAUser);
    EXPECT_EQ(got.exitCode, 0) << got.err;
    EXPECT_EQ(got.out, "5\n");
    // A write that cannot be stored exits with 1, like the reset below, while reading the same
    // folder succeeds.
    const auto set = test::RunVexa("prefs " + data.Arg() + " set level 9 --type int", asAUser);
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_NE(set.err.find("cannot be written"), std::string::npos) << set.err;
    const auto reset = test::RunVexa("prefs " + data.Arg() + " reset --yes", asAUser);
    EXPECT_EQ(reset.exitCode, 1) << "a reset that forgot nothing is no success";
    EXPECT_NE(reset.err.find("nothing was forgotten"), std::string::npos) << reset.err;

    // Gives the folder its write permission back, which deleting its entries needs; the files
    // themselves stay read-only.
    fs::permissions(data.path, fs::perms::owner_all);
    EXPECT_EQ(FolderBytes(data.path), before);
    EXPECT_EQ(Get(data, "level"), "7\n");
}

TEST(BrokenStore, ReadingCommandsSayWhyAndMoveNothing) {
    test::TempDataDir data("broken-look");
    // 2000 '#' characters take the place of a store, so the file exists but cannot be read as one.
    std::ofstream(data.path / "prefs.db") << std::string(2000, '#');
    const auto before = FolderBytes(data.path);
    for (const char* command : {"show", "show --json", "get level"}) {
        const auto run = test::RunVexa("prefs " + data.Arg() + " " + command);
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_NE(run.err.find("prefs.db cannot be read"), std::string::npos) << command << ": " << run.err;
    }
    // Even a confirmed reset fails on an unreadable store, and the snapshot below shows it neither
    // deleted the file nor set it aside under another name.
    EXPECT_EQ(test::RunVexa("prefs " + data.Arg() + " reset --yes").exitCode, 1);
    EXPECT_EQ(FolderBytes(data.path), before);
}

TEST(DataFolderArgument, AFileOrEmptyTextIsRefused) {
    test::TempDataDir data("not-a-folder");
    const fs::path file = data.path / "file";
    std::ofstream(file) << "x";
    // Both values carry their own shell quotes; without them the empty one would vanish from the
    // command line and the next word would be taken as the folder.
    for (const std::string& folder : {"'" + file.string() + "'", std::string("''")}) {
        // Covers a game run, reading and writing, with the option before and after the subcommand:
        // four commands for each of two folders, eight runs.
        for (const std::string& command :
             {"--headless --max-seconds 0.1 --data-dir " + folder, "prefs --data-dir " + folder + " show",
              "--data-dir " + folder + " prefs get level", "prefs --data-dir " + folder + " set level 2 --type int"}) {
            const auto run = test::RunVexa(command);
            EXPECT_EQ(run.exitCode, 2) << command;
            // Either message is accepted for either value.
            EXPECT_TRUE(run.err.find("is a file, not a folder") != std::string::npos ||
                        run.err.find("is empty text") != std::string::npos)
                << command << ": " << run.err;
        }
    }
    EXPECT_EQ(ReadBytes(file), "x");
}

// However slowly the configuration server answers, a headless run that ends long before it does
// (on the wall clock) has applied its document.
TEST(SlowConfigServer, HeadlessRunsWaitForTheAnswer) {
    // The reply is held back for 300 ms, while the run asks for only 0.2 s of play.
    test::LocalHttpServer server([](httplib::Server& s) {
        s.Get("/gameConfigs/VexaConfig.json", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content(R"({"timeBetweenAds": 60})", "application/json");
        });
    });
    test::TempDataDir data("slow-config");
    const auto run = test::RunVexa("--headless " + data.Arg() + " --max-seconds 0.2 --config-url " + server.Base());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The document's timeBetweenAds is kept as a preference under the config_ prefix, so a
    // separate process can read the 60 after the run has ended.
    EXPECT_EQ(Get(data, "config_timeBetweenAds"), "60\n");
}

} // namespace
} // namespace vexa
