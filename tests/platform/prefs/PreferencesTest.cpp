/*
 * Drives the Preferences store against real database files in a temporary folder and checks both
 * what it reads back and which bytes it leaves on disk. The tests close a store and open it again
 * to prove that a value came from the file, and hold a second SQLite connection, fork a child or
 * damage the file to bring about locks, crashes and broken data. The fixture collects the log in a
 * string, so messages are checked too. A setter's result says whether the change is saved: false
 * means that it lives in memory for now.
 */
#include "platform/prefs/Preferences.h"
#include "platform/core/Log.h"
#include "tests/support/TempDataDir.h"
#include "tests/support/WithoutFileOverride.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace vexa {
namespace {

namespace fs = std::filesystem;

// The key used by the fixture's Open. A test that opens the same file with another string expects
// the store to leave it untouched.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// A file that cannot be opened gives an empty string, not an error, so callers can add the bytes
// of a "-wal" file whether or not it exists.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lets floats be compared by their bits, because == cannot tell 0.0f from -0.0f. memcpy is the
// defined way to read the bits as another type.
std::uint32_t BitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives each test its own folder, a path for the store and the captured log. The log grows over
// the whole test, so a message from an earlier store is still there when a later one is checked.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetCapture(&log); }
    // Ends the capture while the string it writes to still exists; the fixture's members go after
    // TearDown.
    void TearDown() override { Log::SetCapture(nullptr); }
    std::unique_ptr<Preferences> Open(const char* key = kKey) { return Preferences::Open(file, key); }

    // Members are initialised in this order: folder needs data, and file needs folder.
    test::TempDataDir data{"prefs"};
    fs::path folder = data.path;
    fs::path file = folder / "prefs.db";
    std::string log;
};

struct RoundTripCase {
    const char* name;
    PrefValue value;
};

class PreferencesRoundTrip : public PreferencesTest, public ::testing::WithParamInterface<RoundTripCase> {};

// The inner scope destroys the first store, so the second has to take the value from the file.
TEST_P(PreferencesRoundTrip, SurvivesReopenWithItsType) {
    const PrefValue& value = GetParam().value;
    {
        auto prefs = Open();
        ASSERT_TRUE(prefs->IsPersistent());
        EXPECT_TRUE(prefs->Set("k", value));
    }
    auto prefs = Open();
    const auto entries = prefs->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "k");
    // The index is the variant's type, which keeps an int 1 apart from a bool true.
    EXPECT_EQ(entries[0].value.index(), value.index());
    if (const float* f = std::get_if<float>(&value)) {
        // Bit-exact, including infinities and the sign of zero.
        EXPECT_EQ(BitsOf(*f), BitsOf(std::get<float>(entries[0].value)));
        EXPECT_EQ(BitsOf(*f), BitsOf(prefs->GetFloat("k")));
    } else {
        EXPECT_EQ(entries[0].value, value);
    }
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
                EXPECT_EQ(prefs->GetInt("k"), v);
            } else if constexpr (std::is_same_v<T, bool>) {
                EXPECT_EQ(prefs->GetBool("k"), v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                EXPECT_EQ(prefs->GetString("k"), v);
            }
        },
        value);
}

// The cases sit at the edges of each type. The string with a NUL passes its length, 3, because a
// constructor given the bare literal would stop after "a".
INSTANTIATE_TEST_SUITE_P(
    Values, PreferencesRoundTrip,
    ::testing::Values(RoundTripCase{"IntMin", PrefValue{INT_MIN}}, RoundTripCase{"IntMax", PrefValue{INT_MAX}},
                      RoundTripCase{"IntNegative", PrefValue{-1}}, RoundTripCase{"FloatTenth", PrefValue{0.1f}},
                      RoundTripCase{"FloatTiny", PrefValue{-3.5e-38f}}, RoundTripCase{"FloatMax", PrefValue{FLT_MAX}},
                      RoundTripCase{"FloatInfinity", PrefValue{INFINITY}},
                      RoundTripCase{"FloatNegativeZero", PrefValue{-0.0f}}, RoundTripCase{"BoolTrue", PrefValue{true}},
                      RoundTripCase{"BoolFalse", PrefValue{false}},
                      RoundTripCase{"StringEmpty", PrefValue{std::string()}},
                      RoundTripCase{"StringUtf8", PrefValue{std::string("Привет, 世界")}},
                      RoundTripCase{"StringWithNul", PrefValue{std::string("a\0b", 3)}},
                      RoundTripCase{"StringLong", PrefValue{std::string(20000, 'x')}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PreferencesTest, UnwrittenKeysReadEmptyAndTypesConvertOnlyBetweenIntAndBool) {
    auto prefs = Open();
    EXPECT_EQ(prefs->GetInt("never"), 0);
    EXPECT_EQ(prefs->GetFloat("never"), 0.0f);
    EXPECT_FALSE(prefs->GetBool("never"));
    EXPECT_EQ(prefs->GetString("never"), "");
    EXPECT_FALSE(prefs->HasKey("never"));

    prefs->SetBool("noVibro", true);
    prefs->SetInt("hits", 7);
    prefs->SetString("skins", "100");
    prefs->SetFloat("vol", 0.5f);
    // The int 7 reads as true and as 7.0f, and a stored true reads as 1. A float does not read as
    // an int, and the string "100" is not parsed: GetInt gives 0 for both.
    EXPECT_EQ(prefs->GetInt("noVibro"), 1);
    EXPECT_TRUE(prefs->GetBool("hits"));
    EXPECT_EQ(prefs->GetFloat("hits"), 7.0f);
    EXPECT_EQ(prefs->GetInt("skins"), 0);
    EXPECT_EQ(prefs->GetInt("vol"), 0);
    EXPECT_EQ(prefs->GetString("hits"), "");

    // A set with another type replaces the value and its type.
    prefs->SetString("hits", "many");
    EXPECT_EQ(prefs->GetInt("hits"), 0);
    EXPECT_EQ(prefs->GetString("hits"), "many");
}

TEST_F(PreferencesTest, DeletesAreDurable) {
    {
        auto prefs = Open();
        prefs->SetInt("a", 1);
        prefs->SetInt("b", 2);
        prefs->SetInt("c", 3);
        EXPECT_TRUE(prefs->DeleteKey("b"));
    }
    {
        auto prefs = Open();
        EXPECT_TRUE(prefs->HasKey("a"));
        EXPECT_FALSE(prefs->HasKey("b"));
        EXPECT_EQ(prefs->GetInt("c"), 3);
        EXPECT_TRUE(prefs->DeleteAll());
        EXPECT_TRUE(prefs->Entries().empty());
    }
    EXPECT_TRUE(Open()->Entries().empty());
}

TEST_F(PreferencesTest, ValuesAreNotInClearOnDisk) {
    const std::string secret = "SkinsUnlockedQWERTY";
    const int number = 0x5A17C0DE;
    {
        auto prefs = Open();
        prefs->SetString("skins", secret);
        prefs->SetInt("coins", number);
        // Look at the files while the process is live, write-ahead log included.
        std::string disk;
        // New writes may still be in the "-wal" file and not in the database itself, so both are
        // searched.
        for (const char* suffix : {"", "-wal"}) disk += ReadBytes(file.string() + suffix);
        EXPECT_NE(disk.find("skins"), std::string::npos) << "keys are stored as they are";
        EXPECT_EQ(disk.find(secret), std::string::npos);
        EXPECT_EQ(disk.find(std::string(reinterpret_cast<const char*>(&number), sizeof number)), std::string::npos);
    }
    // With the store closed the main file alone must hold the key names, and still not the value.
    const std::string disk = ReadBytes(file);
    EXPECT_NE(disk.find("coins"), std::string::npos);
    EXPECT_EQ(disk.find(secret), std::string::npos);
}

// Every file of the folder with its bytes: what a store must leave exactly as it found it.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
    // Keyed by file name, so comparing two maps also shows a file that was added, removed or
    // renamed.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename()] = ReadBytes(entry.path());
    return files;
}

TEST_F(PreferencesTest, AnotherKeyLeavesTheFileUntouchedAndTheRightKeyBringsEverythingBack) {
    {
        auto prefs = Open();
        prefs->SetInt("level", 12);
        prefs->SetString("levels", "9932");
    }
    const auto before = FolderBytes(folder);
    {
        auto prefs = Open("some other key");
        EXPECT_EQ(prefs->Storage(), PrefsStorage::Untouched);
        EXPECT_EQ(prefs->GetInt("level"), 0);
        EXPECT_EQ(prefs->GetString("levels"), "");
        EXPECT_TRUE(prefs->MovedAsidePath().empty());
        // The first-launch defaults of the game, in memory only.
        EXPECT_FALSE(prefs->SetInt("level", 1));
        EXPECT_FALSE(prefs->SetInt("hints", 3));
        EXPECT_FALSE(prefs->DeleteKey("levels"));
        EXPECT_EQ(prefs->GetInt("level"), 1);
        EXPECT_NE(log.find("none of the 2 values saved in " + file.string() + " can be read with this preferences key"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("put back the settings.json"), std::string::npos) << log;
    }
    // Compared after the store is gone, so a write made while closing would show as well.
    EXPECT_EQ(FolderBytes(folder), before);
    std::string error;
    EXPECT_EQ(Preferences::Inspect(file, "some other key", error), nullptr);
    EXPECT_NE(error.find("can be read with this preferences key"), std::string::npos) << error;

    auto prefs = Open();
    EXPECT_EQ(prefs->Storage(), PrefsStorage::Database);
    EXPECT_EQ(prefs->GetInt("level"), 12);
    EXPECT_EQ(prefs->GetString("levels"), "9932");
    EXPECT_FALSE(prefs->HasKey("hints"));
}

TEST_F(PreferencesTest, OneEditedValueReadsEmptyAndIsReplacedWhenSetAgain) {
    {
        auto prefs = Open();
        prefs->SetInt("level", 12);
        prefs->SetInt("coins", 30);
    }
    {
        // Another program writes a value of its own under one name.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // Two plain bytes take the place of the sealed value, so this entry cannot be read while
        // "level" still can.
        ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = x'0102' WHERE key = 'coins'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    {
        auto prefs = Open();
        EXPECT_EQ(prefs->Storage(), PrefsStorage::Database) << "the key reads the rest: it is the right one";
        EXPECT_EQ(prefs->UnreadableCount(), 1u);
        EXPECT_EQ(prefs->GetInt("level"), 12);
        // An unreadable value counts as missing, but a later set under that name replaces it.
        EXPECT_FALSE(prefs->HasKey("coins"));
        EXPECT_NE(log.find("the values of \"coins\" cannot be read"), std::string::npos) << log;
        EXPECT_TRUE(prefs->SetInt("coins", 5));
    }
    EXPECT_EQ(Open()->GetInt("coins"), 5);
}

// Another program holds the write lock: sets return at once and wait, in order, until it lets go.
TEST_F(PreferencesTest, ChangesThatMeetALockWaitInOrderAndAreSavedWhenItIsGone) {
    auto prefs = Open();
    ASSERT_TRUE(prefs->SetInt("kept", 1));
    ASSERT_TRUE(prefs->SetInt("gone", 1));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write; the
    // lock holds until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_FALSE(prefs->SetInt("level", 2));
    EXPECT_FALSE(prefs->SetInt("level", 3));
    EXPECT_FALSE(prefs->DeleteKey("gone"));
    EXPECT_FALSE(prefs->SetString("levels", "993"));
    EXPECT_EQ(prefs->GetInt("level"), 3) << "play reads its own changes meanwhile";
    // Four changes over three keys: the second level replaces the first, leaving level, gone and
    // levels.
    EXPECT_EQ(prefs->PendingSaves(), 3u) << "merged by key";
    EXPECT_FALSE(prefs->RetryPending());
    EXPECT_NE(log.find(file.string() + " is locked by another program"), std::string::npos) << log;
    const std::string said = "is locked by another program";
    // The first and the last match being at one position means that the message occurs once,
    // although several changes met the lock.
    EXPECT_EQ(log.find(said), log.rfind(said)) << "said once: " << log;

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(prefs->RetryPending());
    EXPECT_EQ(prefs->PendingSaves(), 0u);
    EXPECT_NE(log.find("3 waiting changes saved"), std::string::npos) << log;
    prefs.reset();

    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("level"), 3);
    EXPECT_EQ(reopened->GetString("levels"), "993");
    EXPECT_EQ(reopened->GetInt("kept"), 1);
    EXPECT_FALSE(reopened->HasKey("gone"));
}

// Every write seals its value with a fresh nonce, so any write at all changes the file's bytes.
TEST_F(PreferencesTest, SettingTheStoredValueAgainLeavesTheFileAsItIsAndAChangeIsStillSaved) {
    struct Case {
        const char* key;
        PrefValue stored;
        PrefValue again; // the same: nothing is written
        PrefValue changed;
    };
    // Each row's "again" must count as unchanged and its "changed" as a change. Two rows are
    // easily missed: 0.0f and -0.0f compare equal but differ in sign, and 1 and true read alike
    // but differ in type.
    const std::array<Case, 6> cases = {{
        {"i", PrefValue{7}, PrefValue{7}, PrefValue{8}},
        {"f", PrefValue{0.0f}, PrefValue{0.0f}, PrefValue{-0.0f}},
        {"b", PrefValue{true}, PrefValue{true}, PrefValue{false}},
        {"s", PrefValue{std::string("993")}, PrefValue{std::string("993")}, PrefValue{std::string("9930")}},
        {"ib", PrefValue{1}, PrefValue{1}, PrefValue{true}}, // reads the same, but is another type
        {"e", PrefValue{std::string()}, PrefValue{std::string()}, PrefValue{0}},
    }};
    // Takes in the write-ahead log because a write can land there and leave the main file as it
    // was.
    auto onDisk = [&] { return ReadBytes(file) + "|" + ReadBytes(folder / "prefs.db-wal"); };
    {
        auto prefs = Open();
        for (const Case& c : cases) ASSERT_TRUE(prefs->Set(c.key, c.stored));
    }
    // A fresh store, so what it knows of the stored values comes from the file and not from its
    // own sets.
    auto prefs = Open();
    const std::string before = onDisk();
    for (const Case& c : cases) EXPECT_TRUE(prefs->Set(c.key, c.again)) << c.key;
    EXPECT_EQ(onDisk(), before) << "a value read from the file and set again";

    for (const Case& c : cases) ASSERT_TRUE(prefs->Set(c.key, c.changed)) << c.key;
    const std::string changed = onDisk();
    EXPECT_NE(changed, before);
    for (const Case& c : cases) EXPECT_TRUE(prefs->Set(c.key, c.changed)) << c.key;
    EXPECT_EQ(onDisk(), changed) << "a value this run saved and set again";

    // A value set back while another program holds the lock waits with the changes before it, and
    // lands in the file after them.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The sets that follow wait behind this one. On disk i is 8; the sets of 8 and then 7 both
    // wait, and 7, the later one, is what the file ends up with.
    EXPECT_FALSE(prefs->SetInt("level", 2));
    EXPECT_FALSE(prefs->Set("i", PrefValue{8})) << "behind a waiting change, even the stored value waits";
    EXPECT_FALSE(prefs->Set("i", PrefValue{7}));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(prefs->RetryPending());
    const std::string afterLock = onDisk();
    // Setting 7 returns true without a write, because the store's picture of the file was brought
    // up to date when the waiting changes were saved.
    EXPECT_TRUE(prefs->Set("i", PrefValue{7}));
    EXPECT_EQ(onDisk(), afterLock) << "what the waiting changes saved is known to be on disk";
    // Closed before the fork: an open SQLite connection must not be carried into a child process.
    prefs.reset();

    // A new process reads every change back.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status, since a failed EXPECT in it would not reach the
    // parent. _exit ends it without running destructors or going on with the other tests.
    if (child == 0) {
        auto reader = Preferences::Open(file, kKey);
        bool same = reader->GetInt("level") == 2 && reader->GetInt("i") == 7;
        const auto entries = reader->Entries();
        for (const Case& c : cases) {
            if (std::string(c.key) == "i") continue; // set back to 7 above
            const auto it =
                std::find_if(entries.begin(), entries.end(), [&](const PrefEntry& e) { return e.key == c.key; });
            // The type is compared first, which also makes the std::get calls valid. Floats go by
            // the sign bit because the changed value is -0.0f, which == would take for 0.0f.
            const bool equal = it != entries.end() && it->value.index() == c.changed.index() &&
                               (std::holds_alternative<float>(c.changed) ? std::signbit(std::get<float>(it->value)) ==
                                                                               std::signbit(std::get<float>(c.changed))
                                                                         : it->value == c.changed);
            same = same && equal;
        }
        _exit(same ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the new process read other values";
}

TEST_F(PreferencesTest, ABatchReachesTheFileWholeWhenItEndsAndAProcessKilledInsideItLeavesNoneOfIt) {
    {
        auto prefs = Open();
        ASSERT_TRUE(prefs->SetInt("hints", 1));
    }
    // Killed in the middle of a batch: nothing of it is in the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto prefs = Preferences::Open(file, kKey);
        prefs->BeginBatch();
        prefs->SetBool("config_initialized", true);
        prefs->SetInt("hints", 3);
        // SIGKILL cannot be caught, so no destructor or EndBatch runs, and the changes exist in
        // the child's memory alone.
        std::raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto prefs = Open();
    EXPECT_FALSE(prefs->HasKey("config_initialized"));
    EXPECT_EQ(prefs->GetInt("hints"), 1);

    const std::string before = ReadBytes(file) + ReadBytes(folder / "prefs.db-wal");
    // Batches nest: two begins need two ends, and the outer end is the one that writes.
    prefs->BeginBatch();
    prefs->BeginBatch();
    EXPECT_FALSE(prefs->SetBool("config_initialized", true));
    EXPECT_FALSE(prefs->SetInt("hints", 3));
    EXPECT_FALSE(prefs->DeleteKey("gone"));
    // The file already holds 1, but the waiting 3 must be overridden, so the set waits instead of
    // being dropped as unchanged.
    EXPECT_FALSE(prefs->SetInt("hints", 1)) << "set back inside the batch: it still waits";
    EXPECT_EQ(prefs->GetInt("hints"), 1) << "play reads the batch meanwhile";
    EXPECT_FALSE(prefs->EndBatch()) << "an inner batch commits nothing";
    EXPECT_EQ(ReadBytes(file) + ReadBytes(folder / "prefs.db-wal"), before);
    EXPECT_TRUE(prefs->EndBatch());
    EXPECT_EQ(prefs->PendingSaves(), 0u);
    const std::string committed = ReadBytes(file) + ReadBytes(folder / "prefs.db-wal");
    EXPECT_TRUE(prefs->SetBool("config_initialized", true));
    EXPECT_EQ(ReadBytes(file) + ReadBytes(folder / "prefs.db-wal"), committed) << "known to be on disk";

    // A lock at the end keeps the batch waiting, and it is saved once the lock is gone.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs->BeginBatch();
    prefs->SetBool("joystick", true);
    prefs->SetInt("config_timeBetweenAds", 45);
    // The batch is over, but its two changes go on waiting as ordinary pending ones until
    // RetryPending succeeds.
    EXPECT_FALSE(prefs->EndBatch());
    EXPECT_EQ(prefs->PendingSaves(), 2u);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(prefs->RetryPending());
    prefs.reset();

    auto reopened = Open();
    EXPECT_TRUE(reopened->GetBool("config_initialized"));
    EXPECT_EQ(reopened->GetInt("hints"), 1);
    EXPECT_TRUE(reopened->GetBool("joystick"));
    EXPECT_EQ(reopened->GetInt("config_timeBetweenAds"), 45);
}

TEST_F(PreferencesTest, ALockThatOutlastsTheRunIsReportedWithWhatItCost) {
    auto prefs = Open();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs->SetInt("level", 9);
    EXPECT_FALSE(prefs->Flush(10));
    // The store goes while the lock is still held, so its change has nowhere to go; releasing the
    // lock earlier could let it be saved.
    prefs.reset();
    EXPECT_NE(log.find("1 changes could not be saved and are lost: \"level\""), std::string::npos) << log;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// A read-only folder keeps a player's progress: it is read and played, and nothing is written.
TEST_F(PreferencesTest, AReadOnlyFolderIsPlayedFromItsSavedValues) {
    {
        auto prefs = Open();
        prefs->SetInt("level", 7);
        prefs->SetString("levels", "9333333");
    }
    const auto before = FolderBytes(folder);
    // Without write permission on the folder no file can be created in it, including the files
    // SQLite keeps beside a database.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    {
        // Permission bits do not bind a process with root's rights, so the checks run inside this
        // guard.
        test::WithoutFileOverride asAUser;
        auto prefs = Open();
        EXPECT_EQ(prefs->Storage(), PrefsStorage::ReadOnly);
        EXPECT_EQ(prefs->GetInt("level"), 7);
        EXPECT_EQ(prefs->GetString("levels"), "9333333");
        EXPECT_FALSE(prefs->SetInt("level", 8));
        EXPECT_EQ(prefs->GetInt("level"), 8);
        EXPECT_TRUE(prefs->MovedAsidePath().empty());

        std::string error;
        auto looked = Preferences::Inspect(file, kKey, error);
        ASSERT_NE(looked, nullptr) << error;
        EXPECT_EQ(looked->GetInt("level"), 7);
        std::size_t removed = 0;
        EXPECT_FALSE(Preferences::Clear(file, 0, removed, error));
        EXPECT_NE(error.find("cannot be changed"), std::string::npos) << error;
    }
    // The rights come back before the end so that the temporary folder can be emptied.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(FolderBytes(folder), before);
    EXPECT_NE(log.find(file.string() + " cannot be written"), std::string::npos) << log;
    EXPECT_NE(log.find("changes this run stay in memory"), std::string::npos) << log;
}

TEST_F(PreferencesTest, LookingAtABrokenFileNamesTheFaultAndMovesNothing) {
    WriteBytes(file, std::string(3000, 'x'));
    std::string error;
    // Inspect reports the fault through its null result and error, where Open would move the file
    // aside; the folder must still hold one file with the same bytes.
    EXPECT_EQ(Preferences::Inspect(file, kKey, error), nullptr);
    EXPECT_NE(error.find(file.string() + " cannot be read"), std::string::npos) << error;
    EXPECT_EQ(FolderBytes(folder), (std::map<std::string, std::string>{{"prefs.db", std::string(3000, 'x')}}));
}

// SQLite recovers a write-ahead log left by a crash on its own; its notice reaches the log.
TEST_F(PreferencesTest, SqliteNoticesReachTheDeveloperLog) {
    const fs::path copy = folder / "copy.db";
    {
        auto prefs = Open();
        // Copied while the store is open, because closing it would fold the log into the database
        // and leave nothing to recover.
        for (int i = 0; i < 5; ++i) prefs->SetInt("k" + std::to_string(i), i);
        // The files as a crash leaves them: the log not yet folded into the database.
        fs::copy_file(file, copy);
        fs::copy_file(file.string() + "-wal", copy.string() + "-wal");
    }
    auto prefs = Preferences::Open(copy, kKey);
    EXPECT_EQ(prefs->GetInt("k4"), 4);
    EXPECT_NE(log.find("sqlite: recovered"), std::string::npos) << log;
}

struct BrokenCase {
    const char* name;
    // Builds a broken file at the given path and returns its exact bytes, against which the moved
    // file is compared.
    std::string (*make)(const fs::path& file);
};

class PreferencesBroken : public PreferencesTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(PreferencesBroken, IsMovedAsideAndPlayGoesOnFromDefaults) {
    const std::string original = GetParam().make(file);
    auto prefs = Open();
    ASSERT_TRUE(prefs->IsPersistent());
    EXPECT_EQ(prefs->GetInt("level"), 0);
    EXPECT_TRUE(prefs->Entries().empty());

    const fs::path aside = prefs->MovedAsidePath();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadBytes(aside), original) << "the broken file is kept for a person to look at";
    EXPECT_NE(log.find(file.string() + " cannot be read"), std::string::npos) << log;
    EXPECT_NE(log.find("moved to " + aside.string()), std::string::npos) << log;

    // A new store has taken the old path, so saving works again in the same run and lasts to the
    // next.
    EXPECT_TRUE(prefs->SetInt("level", 4));
    prefs.reset();
    EXPECT_EQ(Open()->GetInt("level"), 4);
}

INSTANTIATE_TEST_SUITE_P(Files, PreferencesBroken,
                         ::testing::Values(BrokenCase{"Garbage",
                                                      [](const fs::path& f) {
                                                          std::string bytes;
                                                          // 7919 is odd, so the low byte runs through all 256
                                                          // values before repeating: 0, 239, 222 and so on.
                                                          // The result has no SQLite header.
                                                          for (int i = 0; i < 5000; ++i)
                                                              bytes.push_back(static_cast<char>((i * 7919) & 0xff));
                                                          WriteBytes(f, bytes);
                                                          return bytes;
                                                      }},
                                           BrokenCase{"TruncatedDatabase",
                                                      [](const fs::path& f) {
                                                          {
                                                              auto prefs = Preferences::Open(f, kKey);
                                                              for (int i = 0; i < 200; ++i)
                                                                  prefs->SetString("k" + std::to_string(i),
                                                                                   std::string(100, 'v'));
                                                          }
                                                          std::string bytes = ReadBytes(f);
                                                          // The first half keeps the SQLite header but loses
                                                          // later pages, so the file starts like a database
                                                          // without being a whole one.
                                                          bytes.resize(bytes.size() / 2);
                                                          WriteBytes(f, bytes);
                                                          return bytes;
                                                      }},
                                           BrokenCase{"ForeignTable",
                                                      [](const fs::path& f) {
                                                          // An SQLite file with a "prefs" table of another layout.
                                                          { auto prefs = Preferences::Open(f, kKey); }
                                                          const fs::path other = f.parent_path() / "other.db";
                                                          fs::copy_file(f, other);
                                                          // Rewrite the schema text in place: same length, another column name.
                                                          std::string bytes = ReadBytes(other);
                                                          // Both texts have the same length, so the offsets in
                                                          // the page stay valid: the file can still be parsed
                                                          // as SQLite, but its prefs table has a column the
                                                          // store does not expect.
                                                          const std::string from = "type INTEGER NOT NULL",
                                                                            to = "kind INTEGER NOT NULL";
                                                          const auto at = bytes.find(from);
                                                          if (at != std::string::npos)
                                                              bytes.replace(at, from.size(), to);
                                                          WriteBytes(f, bytes);
                                                          fs::remove(other);
                                                          return bytes;
                                                      }}),
                         [](const auto& c) { return std::string(c.param.name); });

// A child process writes a stream of preferences and reports each set that returned; it is killed
// in the middle. Every reported set must be in the database afterwards.
TEST_F(PreferencesTest, KillDuringWritesKeepsEverySetThatReturned) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        auto prefs = Preferences::Open(file, kKey);
        for (int i = 0;; ++i) {
            prefs->SetInt("counter", i);
            prefs->SetString("w" + std::to_string(i), std::string(static_cast<std::size_t>(i % 50), 'x'));
            // i is reported after both sets have returned, so a reported i vouches for counter and
            // for w0 up to wi.
            if (write(pipeEnds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // The parent must close its own write end, or the reads after the kill would wait for more
    // data instead of seeing the end of the pipe.
    close(pipeEnds[1]);
    int last = -1;
    // Listening stops once round 150 is reported, with the child still writing, so that the kill
    // lands in the middle of its work. Reports left in the pipe are read afterwards and raise last
    // further.
    int got;
    while (last < 150 && read(pipeEnds[0], &got, sizeof got) == sizeof got) last = got;
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    while (read(pipeEnds[0], &got, sizeof got) == sizeof got) last = got;
    close(pipeEnds[0]);

    auto prefs = Open();
    EXPECT_TRUE(prefs->MovedAsidePath().empty());
    // The counter may be ahead of last, as the kill can come after a set and before its report.
    EXPECT_GE(prefs->GetInt("counter"), last);
    for (int i = 0; i <= last; ++i) {
        const std::string key = "w" + std::to_string(i);
        // w0 and w50 hold empty strings, which GetString also gives for a missing key, so HasKey
        // is what proves they were saved.
        ASSERT_TRUE(prefs->HasKey(key)) << key << " of " << last;
        EXPECT_EQ(prefs->GetString(key).size(), static_cast<std::size_t>(i % 50));
    }
}

} // namespace
} // namespace vexa
