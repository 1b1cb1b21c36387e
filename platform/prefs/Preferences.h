#pragma once

#include "platform/prefs/PrefsDatabase.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vexa {

class SettingsFile;
class ValueObscurer;

enum class PrefType : std::uint8_t { Int = 1, Float = 2, Bool = 3, String = 4 };

const char* PrefTypeName(PrefType type);
// "int", "float", "bool", "string".
bool ParsePrefType(std::string_view text, PrefType& type);

using PrefValue = std::variant<int, float, bool, std::string>;

struct PrefEntry {
    std::string key;
    PrefType type;
    PrefValue value;
};

// Where the values of a store go.
enum class PrefsStorage : std::uint8_t {
    Database,  // every set is committed to the database file before it returns
    ReadOnly,  // the file cannot be written: its saved values were read, changes stay in memory
    Untouched, // the file holds values this key cannot read: left as it is, play runs from defaults
    Memory,    // nothing on disk
};

// The saved preferences: integers, floats, booleans and strings by key, in an SQLite database.
// Reads come from memory; every set is committed (WAL, synchronous=FULL) before it returns, so a
// killed process keeps every set that had returned. Values are obscured on disk (ValueObscurer);
// keys are stored as they are. A value never written reads as its type's empty value (0, 0.0,
// false, ""). A stored boolean reads as 0 or 1 through GetInt and an integer as a boolean through
// GetBool (not 0 = true), and an integer reads through GetFloat; other type mismatches read empty.
//
// Nothing saved is ever lost to a fault of the surroundings:
// - A database that cannot be opened or read is renamed aside ("prefs.db.broken-<time>") with a
//   developer-log line, and a fresh one is started.
// - A file that cannot be written (a read-only folder) is read, and changes stay in memory.
// - A file none of whose values this key can read (the key in settings.json was lost or changed)
//   is left untouched; play goes on from defaults in memory, and the right key brings it all back.
//   A single value that does not decode while others do (edited by hand) reads empty, is logged,
//   and is replaced when it is set again.
// - A file locked by another program: a set that meets the lock returns at once; it and every later
//   change wait in memory, in order, and RetryPending (after every frame) writes them when the lock
//   is gone. Changes still waiting when the store closes are logged as lost, by key.
// Main thread only.
class Preferences {
public:
    // Opens or creates the database at `file` for play; never fails: at worst the store lives in
    // memory (Storage() says where the values go).
    static std::unique_ptr<Preferences> Open(const std::filesystem::path& file, std::string_view secret);
    // The data folder's store, keyed by its settings (in memory when the settings have no key).
    static std::unique_ptr<Preferences> OpenInFolder(const std::filesystem::path& folder, const SettingsFile& settings);
    // For looking only: reads `file` without creating, moving, locking or writing anything. A file
    // that does not exist gives an empty store; nullptr with `error` when the file cannot be read,
    // or holds values of which this key reads none. Sets on the result stay in memory.
    static std::unique_ptr<Preferences> Inspect(const std::filesystem::path& file, std::string_view secret,
                                                std::string& error);
    // Forgets every saved value in `file` whatever key wrote it; false with `error` when nothing could be
    // removed (no such file counts as success with `removed` 0). Waits up to `lockWaitMs` for a lock.
    static bool Clear(const std::filesystem::path& file, int lockWaitMs, std::size_t& removed, std::string& error);
    // Nothing on disk.
    static std::unique_ptr<Preferences> InMemory();
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    // True when the change is durable (or the store is plain memory). False when it is kept for this
    // run only, or waits for a lock (PendingSaves); a developer-log line says which.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetBool(std::string_view key, bool value);
    bool SetString(std::string_view key, std::string_view value);
    bool Set(std::string_view key, const PrefValue& value);

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Every readable entry, by key.
    std::vector<PrefEntry> Entries() const;
    // Stored values that could not be read with this key at open.
    std::size_t UnreadableCount() const { return unreadable; }

    // Changes that met another program's lock and wait, merged by key.
    std::size_t PendingSaves() const { return pending.size(); }
    // Writes the waiting changes in one transaction without waiting for a lock; true when none wait.
    bool RetryPending();
    // The same, waiting up to `maxWaitMs` for the lock (tools and shutdown, never a frame).
    bool Flush(int maxWaitMs);
    // Changes from here to the matching EndBatch wait in memory (their sets return false) and then
    // reach the file in one transaction: a crash leaves all of them or none. EndBatch is true when
    // they are on disk (or the store is plain memory); a lock keeps them waiting as any change.
    // Batches nest: the outermost one commits.
    void BeginBatch() { ++batchDepth; }
    bool EndBatch();

    PrefsStorage Storage() const { return storage; }
    // True when values reach a database file.
    bool IsPersistent() const { return storage == PrefsStorage::Database; }
    const std::filesystem::path& FilePath() const { return path; }
    // Where a broken database was moved at open; empty when none was.
    const std::filesystem::path& MovedAsidePath() const { return movedAside; }

private:
    struct Stored {
        PrefType type;
        PrefValue value;
        bool onDisk = false; // the database file holds this very value
    };
    // A change waiting for a lock: a value to save, or (no value) a key to delete, or all keys.
    struct PendingSave {
        std::string key;
        std::optional<PrefValue> value;
        bool all = false;
    };
    Preferences();
    // Decodes the rows into `values`; false when rows exist and none decodes.
    bool Load(const std::vector<PrefsDatabase::Row>& rows);
    bool Write(std::string_view key, const PrefValue& value);
    bool Change(PendingSave change);
    PrefsDatabase::Outcome Apply(const PendingSave& change, std::string& error);
    void Queue(PendingSave change);
    // Writes `pending` in one transaction; on success the values are known to be on disk.
    PrefsDatabase::Outcome CommitPending(std::string& error);
    const Stored* Find(std::string_view key) const;
    // Same type and same value (floats bit for bit, so that -0 and NaN payloads are written).
    static bool SameValue(const Stored& stored, const PrefValue& value);

    std::filesystem::path path;
    std::filesystem::path movedAside;
    std::unique_ptr<ValueObscurer> obscurer;
    std::unique_ptr<PrefsDatabase> database;
    PrefsStorage storage = PrefsStorage::Memory;
    std::map<std::string, Stored, std::less<>> values;
    std::vector<PendingSave> pending;
    std::size_t unreadable = 0;
    int batchDepth = 0;
    std::uint64_t nonceState = 0;
};

} // namespace vexa
