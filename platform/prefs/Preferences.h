#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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

// The saved preferences: integers, floats, booleans and strings by key, in an SQLite database.
// Reads come from memory; every set is committed (WAL, synchronous=FULL) before it returns, so a
// killed process keeps every set that had returned. Values are obscured on disk (ValueObscurer);
// keys are stored as they are. A value never written reads as its type's empty value (0, 0.0,
// false, ""). A stored boolean reads as 0 or 1 through GetInt and an integer as a boolean through
// GetBool (not 0 = true), and an integer reads through GetFloat; other type mismatches read empty.
//
// A database that cannot be opened or read is renamed aside ("prefs.db.broken-<time>") with a
// developer-log line, and a fresh one is started. A value that does not decode with this key (edited,
// or written under another key) reads empty and is logged, but stays on disk until overwritten.
// Main thread only.
class Preferences {
public:
    // Opens or creates the database at `file`; never fails: at worst the store lives in memory.
    static std::unique_ptr<Preferences> Open(const std::filesystem::path& file, std::string_view secret);
    // The data folder's store, keyed by its settings (in memory when the settings have no key).
    static std::unique_ptr<Preferences> OpenInFolder(const std::filesystem::path& folder,
                                                     const SettingsFile& settings);
    // Nothing on disk.
    static std::unique_ptr<Preferences> InMemory();
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    // False (and a developer-log line) when the value could not be made durable; the value is still
    // kept for this run.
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

    // True when values reach a database file.
    bool IsPersistent() const { return db != nullptr; }
    const std::filesystem::path& FilePath() const { return path; }
    // Where a broken database was moved at open; empty when none was.
    const std::filesystem::path& MovedAsidePath() const { return movedAside; }

private:
    struct Stored {
        PrefType type;
        PrefValue value;
    };
    Preferences();
    bool OpenDatabase(std::string& error, bool& broken);
    void CloseDatabase();
    bool Write(std::string_view key, const PrefValue& value);
    const Stored* Find(std::string_view key) const;

    std::filesystem::path path;
    std::filesystem::path movedAside;
    std::unique_ptr<ValueObscurer> obscurer;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::map<std::string, Stored, std::less<>> values;
    std::uint64_t nonceState = 0;
};

} // namespace vexa
