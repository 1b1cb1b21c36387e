#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vexa {

// One SQLite connection to the preferences file and its one table, prefs(key, type, value). It
// knows nothing of keys or obscuring: rows go in and out as stored. Main thread only.
class PrefsDatabase {
public:
    enum class Access {
        ReadWrite, // creates the file and the table when missing
        ReadOnly,  // never creates, writes or locks anything for writing
    };
    // Why an open or a read failed.
    enum class Failure {
        None,
        Missing,    // no such file (read-only opens)
        Broken,     // not a database this game wrote, or damaged
        Locked,     // another program holds a lock
        Unwritable, // the file or its folder cannot be written
        Other,
    };
    enum class Outcome { Done, Busy, Failed };

    struct Row {
        std::string key;
        std::int64_t type = 0;
        std::string sealed;
    };

    // Nullptr with `failure` and `error` filled when the file cannot be opened for `access`.
    static std::unique_ptr<PrefsDatabase> Open(const std::filesystem::path& file, Access access, Failure& failure,
                                               std::string& error);
    // How many rows the file holds, under any key; empty when it does not exist or cannot be read.
    static std::optional<std::size_t> CountRows(const std::filesystem::path& file);
    // Renames a broken file and its journals to "<file>.broken-<UTC time>[-n]"; the new name, or
    // empty when it could not be moved.
    static std::filesystem::path MoveAside(const std::filesystem::path& file);
    // Sends SQLite's own notices (a write-ahead log recovered after a crash, damage it found) to the
    // developer log. Called before the first connection of the process opens.
    static void RouteLibraryLog();

    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    bool ReadRows(std::vector<Row>& rows, Failure& failure, std::string& error);

    // Writes never wait for another program's lock unless a wait is set: Busy comes back at once.
    void SetLockWait(int milliseconds);
    Outcome Upsert(std::string_view key, int type, std::string_view sealed, std::string& error);
    Outcome Delete(std::string_view key, std::string& error);
    Outcome DeleteAll(std::string& error, std::size_t* removed = nullptr);
    // BEGIN IMMEDIATE ... COMMIT around a batch of writes; Rollback after any failure.
    Outcome Begin(std::string& error);
    Outcome Commit(std::string& error);
    void Rollback();

    // True when SQLite opened the file for reading only (a write-protected file).
    bool IsReadOnly() const;
    const std::filesystem::path& FilePath() const { return path; }

private:
    PrefsDatabase() = default;
    bool Prepare(Failure& failure, std::string& error);
    Outcome Step(sqlite3_stmt* statement, std::string& error);
    Outcome Exec(const char* sql, std::string& error);

    std::filesystem::path path;
    Access access = Access::ReadOnly;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
};

} // namespace vexa
