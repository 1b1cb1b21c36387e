/*
 * Exercises loading and reading of the settings file, the key that decides whether preferences
 * reach the disk, and the choice and creation of the data folder. The fixture gives each of its
 * tests a folder of its own, an environment without a key override and a log captured in a string.
 * Tests write raw text to the settings file, run Load or Read on the folder, then compare the
 * returned settings with the text now on disk. Load may create or complete the file, while Read
 * must leave the disk as it was. Settings without a key still open Preferences, but only in
 * memory.
 */
#include "platform/prefs/SettingsFile.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : variable(name) {
        // The old value is copied because the pointer from getenv may stop being valid once setenv
        // or unsetenv changes that variable.
        if (const char* old = std::getenv(name)) previous = old;
        // A null value means the variable must be absent, which is not the same as set to an empty
        // string.
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous) setenv(variable, previous->c_str(), 1);
        else unsetenv(variable);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* variable;
    // Empty when the variable was not set before, so the destructor removes it instead of leaving
    // an empty value.
    std::optional<std::string> previous;
};

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetCapture(&log); }
    // Runs before the fixture's members are destroyed, so the capture is dropped while the string
    // it points to still exists.
    void TearDown() override { Log::SetCapture(nullptr); }
    fs::path SettingsPath() const { return folder / DataFolder::kSettingsFile; }
    // Returns the raw bytes of the file. A file that can't be opened gives an empty string, so a
    // search for absent text also succeeds when there is no file.
    std::string ReadSettings() const {
        std::ifstream in(SettingsPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Removes any key set in the shell that runs the tests; otherwise it would win over the file
    // and the checks on stored keys would fail.
    ScopedEnv noKeyOverride{"VEXA_PREFS_KEY", nullptr};
    test::TempDataDir data{"settings"};
    // Initialised from data, so it must stay declared after it: members are built in order of
    // declaration.
    fs::path folder = data.path;
    std::string log;
};

TEST_F(SettingsFileTest, FirstRunMakesAPrivateRandomKeyThatLaterRunsReuse) {
    const SettingsFile first = SettingsFile::Load(folder);
    ASSERT_TRUE(first.HasPrefsKey());
    EXPECT_EQ(first.PrefsKey().size(), 64u);
    EXPECT_EQ(first.HttpTimeoutSeconds(), SettingsFile::kDefaultHttpTimeoutSeconds);
    EXPECT_EQ(first.HttpMaxBodyBytes(), SettingsFile::kDefaultHttpMaxBodyBytes);
    struct stat info {};
    ASSERT_EQ(stat(SettingsPath().c_str(), &info), 0);
    // The mask drops the file type bits. 0600 lets the owner read and write and gives group and
    // others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(log.find(first.PrefsKey()), std::string::npos) << "the key is never logged";

    // A second Load must take the key from the file; making another random one would lose access
    // to values saved under the first.
    EXPECT_EQ(SettingsFile::Load(folder).PrefsKey(), first.PrefsKey());

    test::TempDataDir other("settings-other");
    EXPECT_NE(SettingsFile::Load(other.path).PrefsKey(), first.PrefsKey()) << "each device has its own key";
}

TEST_F(SettingsFileTest, HandEditedValuesAreReadAndUnknownFieldsKept) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the same file.
    std::ofstream(SettingsPath()) << R"({"prefsKey": "abc", "httpTimeoutSeconds": 0.25, "mine": [1, 2]})";
    const SettingsFile settings = SettingsFile::Load(folder);
    EXPECT_EQ(settings.PrefsKey(), "abc");
    // 0.25 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(settings.HttpTimeoutSeconds(), 0.25);
    // Parsing first compares values, so the check doesn't depend on the spacing or field order
    // Load writes.
    const auto saved = nlohmann::json::parse(ReadSettings());
    EXPECT_EQ(saved["mine"], nlohmann::json::parse("[1, 2]"));
    EXPECT_EQ(saved["prefsKey"], "abc");
    EXPECT_EQ(saved["httpMaxBodyBytes"], SettingsFile::kDefaultHttpMaxBodyBytes) << "missing fields are added";
}

TEST_F(SettingsFileTest, EnvironmentKeyWinsOverTheFile) {
    // Gives the file a random key of its own first, so the override has something to win over.
    SettingsFile::Load(folder);
    ScopedEnv key("VEXA_PREFS_KEY", "from the environment");
    EXPECT_EQ(SettingsFile::Load(folder).PrefsKey(), "from the environment");
    // The override applies to the returned settings only and must not be saved in place of the
    // stored key.
    EXPECT_EQ(ReadSettings().find("from the environment"), std::string::npos);
}

TEST_F(SettingsFileTest, BrokenFileIsLeftAloneAndPreferencesStayInMemory) {
    // Not valid JSON: a bare word follows the comma and the closing brace is absent. The readable
    // key before it must not be used either.
    const std::string broken = "{\"prefsKey\": \"abc\", oops";
    std::ofstream(SettingsPath()) << broken;
    const SettingsFile settings = SettingsFile::Load(folder);
    EXPECT_FALSE(settings.HasPrefsKey());
    EXPECT_EQ(ReadSettings(), broken);
    // The log must name the path, so that the user can find the file to repair.
    EXPECT_NE(log.find(SettingsPath().string()), std::string::npos) << log;

    auto prefs = Preferences::OpenInFolder(folder, settings);
    EXPECT_FALSE(prefs->IsPersistent());
    // Without a key the values still work for this run, but no store file may appear.
    prefs->SetInt("level", 3);
    EXPECT_EQ(prefs->GetInt("level"), 3);
    EXPECT_FALSE(fs::exists(folder / DataFolder::kPrefsFile));
}

// Deleting settings.json, or only its key, must not bury the saved progress under a new key.
TEST_F(SettingsFileTest, NoNewKeyWhileTheStoreHoldsValuesOfTheLostOne) {
    {
        // The block destroys the first Preferences before the settings are edited, so later opens
        // depend on what reached the disk.
        const SettingsFile first = SettingsFile::Load(folder);
        auto prefs = Preferences::OpenInFolder(folder, first);
        prefs->SetInt("level", 7);
    }
    // Holds the only copy of the key once the loop has edited the file; writing it back at the end
    // makes the stored value readable again.
    const std::string original = ReadSettings();
    for (const char* edit : {"delete the file", "drop the key"}) {
        SCOPED_TRACE(edit);
        if (std::string(edit) == "delete the file") {
            fs::remove(SettingsPath());
        } else {
            std::ofstream(SettingsPath()) << R"({"httpTimeoutSeconds": 3})";
        }
        EXPECT_FALSE(SettingsFile::Read(folder).HasPrefsKey());
        const SettingsFile settings = SettingsFile::Load(folder);
        EXPECT_FALSE(settings.HasPrefsKey());
        EXPECT_EQ(ReadSettings().find("prefsKey"), std::string::npos);
        auto prefs = Preferences::OpenInFolder(folder, settings);
        EXPECT_FALSE(prefs->IsPersistent());
        // If this 1 replaced the stored 7, the last check of the test would fail.
        prefs->SetInt("level", 1);
        EXPECT_NE(log.find("the 1 values saved in"), std::string::npos) << log;
    }
    std::ofstream(SettingsPath()) << original;
    EXPECT_EQ(Preferences::OpenInFolder(folder, SettingsFile::Load(folder))->GetInt("level"), 7);
}

TEST_F(SettingsFileTest, ReadingWritesNothing) {
    // A missing file gives settings without a key and stays missing, where Load would have made
    // both.
    const SettingsFile settings = SettingsFile::Read(folder);
    EXPECT_FALSE(settings.HasPrefsKey());
    EXPECT_FALSE(fs::exists(SettingsPath()));
    std::ofstream(SettingsPath()) << R"({"prefsKey": "abc"})";
    EXPECT_EQ(SettingsFile::Read(folder).PrefsKey(), "abc");
    EXPECT_EQ(ReadSettings(), R"({"prefsKey": "abc"})") << "no field added";
}

// The two variables and the folder they must lead to. A null xdg leaves the variable unset, which
// is a separate case from an empty one.
struct FolderCase {
    const char* xdg;
    const char* home;
    const char* expected;
};

class DataFolderDefault : public ::testing::TestWithParam<FolderCase> {};

// An absolute XDG_DATA_HOME is used, so "/x/data" gives "/x/data/vexa". A relative, empty or unset
// one is passed over and HOME decides: "/home/p" gives "/home/p/.local/share/vexa". Resolve
// returns a given folder unchanged and treats an empty one as no choice.
TEST_P(DataFolderDefault, FollowsXdgThenHome) {
    ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdg);
    ScopedEnv home("HOME", GetParam().home);
    EXPECT_EQ(DataFolder::Default(), fs::path(GetParam().expected));
    EXPECT_EQ(DataFolder::Resolve("/chosen"), fs::path("/chosen"));
    EXPECT_EQ(DataFolder::Resolve(""), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Environment, DataFolderDefault,
                         ::testing::Values(FolderCase{"/x/data", "/home/p", "/x/data/vexa"},
                                           FolderCase{"relative/data", "/home/p", "/home/p/.local/share/vexa"},
                                           FolderCase{nullptr, "/home/p", "/home/p/.local/share/vexa"},
                                           FolderCase{"", "/home/p", "/home/p/.local/share/vexa"}),
                         [](const auto& row) {
                             // A null pointer can't be turned into a std::string, so the unset
                             // case gets a word of its own.
                             const char* xdg = row.param.xdg;
                             return "Xdg" + (xdg == nullptr ? std::string("Unset") : test::CaseName(xdg));
                         });

TEST(DataFolderEnsure, MakesAPrivateFolderWithParents) {
    test::TempDataDir parent("folder");
    // Neither "a" nor "vexa" exists yet, so Ensure has to make the parent as well.
    const fs::path folder = parent.path / "a" / "vexa";
    EXPECT_TRUE(DataFolder::Ensure(folder));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A folder that is already there counts as success, so the call can be repeated at each start.
    EXPECT_TRUE(DataFolder::Ensure(folder));
}

} // namespace
} // namespace vexa
