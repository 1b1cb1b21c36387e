/*
 * Keeps the preferences table in an SQLite file and turns SQLite's result codes into the few
 * answers a caller can act on. Open checks the file before handing out a connection; ReadRows then
 * loads the table and, on a ReadWrite connection, prepares the two statements that Upsert and
 * Delete run, so it must succeed before either is called. Batches go between Begin and Commit,
 * with Rollback after a failure.
 */
#include "platform/prefs/PrefsDatabase.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace vexa {

namespace fs = std::filesystem;

namespace {

// Opening reads the whole table once, before the first frame: a short wait for another program's
// lock is fine there. Writes never wait (SetLockWait).
constexpr int kOpenLockWaitMs = 2000;

using Failure = PrefsDatabase::Failure;
using Outcome = PrefsDatabase::Outcome;

// Extended SQLite codes keep the primary code in the low byte, so the mask folds them in:
// SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, SQLITE_IOERR. Permission and disk errors become
// Unwritable only for ReadWrite access; a reader gets Other.
Failure FailureOf(int rc, PrefsDatabase::Access access) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT: return Failure::Broken;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Failure::Locked;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR: return access == PrefsDatabase::Access::ReadWrite ? Failure::Unwritable : Failure::Other;
    default: return Failure::Other;
    }
}

// sqlite3_exec ends well with SQLITE_OK, sqlite3_step with SQLITE_DONE or SQLITE_ROW, so all three
// count as Done. Busy is kept apart from Failed because a lock can clear and the same write can
// then be tried again.
Outcome OutcomeOf(int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return Outcome::Done;
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Outcome::Busy : Outcome::Failed;
}

// "file:" address of a path for SQLite's URI form: every byte but the plain ones escaped.
std::string FileUri(const fs::path& file) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // Bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for UTF-8 bytes above 127. A
    // space, 0x20, becomes %20; an unescaped '?' or '#' in a folder name would end the path there.
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(hex[c >> 4]);
            uri.push_back(hex[c & 15]);
        }
    }
    return uri;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// The text of the first column of the first row of a statement that returns rows.
int FirstText(sqlite3* db, const char* sql, std::string& first) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        first = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        // A statement without rows is a success too; `first` then keeps what the caller put in it.
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

void LibraryLogLine(void*, int code, const char* message) {
    // SQLite forbids calling back into it from here: the code is logged as a number.
    const std::string line =
        std::string("sqlite: ") + (message ? message : "") + " (code " + std::to_string(code) + ")";
    // The low byte picks the level: a recovered write-ahead log arrives as 283, and 283 & 0xff is
    // 27, SQLITE_NOTICE.
    switch (code & 0xff) {
    case SQLITE_NOTICE: Log::Info(line); break;
    case SQLITE_WARNING:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR: Log::Warn(line); break;
    // Failures the store reports in its own words (cannot open, locked, read-only).
    default: Log::Debug(line); break;
    }
}

} // namespace

void PrefsDatabase::RouteLibraryLog() {
    // The static makes this run once per process, however often Open calls it. sqlite3_config is
    // refused once the library is initialized, which the first open does, so it has to come
    // earlier.
    static const bool routed = sqlite3_config(SQLITE_CONFIG_LOG, &LibraryLogLine, nullptr) == SQLITE_OK;
    (void)routed;
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::Open(const fs::path& file, Access access, Failure& failure,
                                                   std::string& error) {
    RouteLibraryLog();
    std::unique_ptr<PrefsDatabase> database(new PrefsDatabase());
    database->path = file;
    database->access = access;
    failure = Failure::None;
    auto fail = [&](int rc, std::string text) -> std::unique_ptr<PrefsDatabase> {
        failure = FailureOf(rc, access);
        error = std::move(text);
        return nullptr;
    };
    auto errorText = [&database](int rc) {
        // SQLite usually hands back a handle even when the open failed, and that handle holds the
        // fuller message.
        return database->db ? std::string(sqlite3_errmsg(database->db)) : std::string(sqlite3_errstr(rc));
    };

    std::error_code ec;
    int rc = SQLITE_OK;
    if (access == Access::ReadWrite) {
        // SQLite gives its journal files the database's permissions: make that private from the start.
        if (const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
        rc = sqlite3_open_v2(file.c_str(), &database->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, errorText(rc));
        // For a write-protected file SQLite falls back to a read-only connection and still reports
        // success, so the result of the open alone is not enough.
        if (database->IsReadOnly()) return fail(SQLITE_READONLY, "the file is write-protected");
    } else {
        if (!fs::exists(file, ec)) {
            failure = Failure::Missing;
            error = "no such file";
            return nullptr;
        }
        // Without a write-ahead log beside it the file is complete: read it as an unchanging file, so
        // that not even SQLite's lock and index files are made. With one, read through it.
        const bool hasLog = fs::exists(file.string() + "-wal", ec);
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        rc = sqlite3_open_v2((FileUri(file) + (hasLog ? "?mode=ro" : "?mode=ro&immutable=1")).c_str(), &database->db,
                             flags, nullptr);
        if (rc != SQLITE_OK && hasLog && (rc & 0xff) == SQLITE_CANTOPEN) {
            // A read-only folder where the log's index cannot be made: the saves still in the log are
            // out of reach.
            Log::Warn("preferences: " + file.string() +
                      "-wal cannot be read in this folder; the saves still in it "
                      "are not seen");
            // A failed open can still leave a handle, which must be closed before the next open
            // overwrites the pointer.
            sqlite3_close(database->db);
            database->db = nullptr;
            rc = sqlite3_open_v2((FileUri(file) + "?mode=ro&immutable=1").c_str(), &database->db, flags, nullptr);
        }
        if (rc != SQLITE_OK) return fail(rc, errorText(rc));
    }
    sqlite3_extended_result_codes(database->db, 1);
    sqlite3_busy_timeout(database->db, kOpenLockWaitMs);

    if (access == Access::ReadWrite) {
        std::string mode;
        if ((rc = FirstText(database->db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK)
            return fail(rc, errorText(rc));
        if (mode != "wal")
            Log::Warn("preferences: " + file.string() + " runs without a write-ahead log (" + mode + ")");
        // In write-ahead mode FULL flushes the log at each commit, so that a committed save
        // outlasts a power cut. The setting belongs to the connection, not the file, hence it is
        // made at each ReadWrite open.
        if ((rc = sqlite3_exec(database->db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc, errorText(rc));
    }
    std::string check;
    // A sound file gives the single row "ok", a damaged one rows that describe problems, of which
    // the first is reported. The check comes before CREATE TABLE so that no table is added to a
    // damaged file.
    if ((rc = FirstText(database->db, "PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc, errorText(rc));
    if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);
    if (access == Access::ReadWrite) {
        rc = sqlite3_exec(database->db,
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                          " value BLOB NOT NULL) WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, errorText(rc));
    }
    return database;
}

PrefsDatabase::~PrefsDatabase() {
    // Statements go before the connection: sqlite3_close refuses while any are left. Finalizing
    // null does nothing, so a connection that never reached Prepare is fine here.
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (db) sqlite3_close(db);
}

bool PrefsDatabase::IsReadOnly() const { return db && sqlite3_db_readonly(db, "main") == 1; }

// On failure `rows` may hold the part read so far, so the result must be looked at before the
// rows.
bool PrefsDatabase::ReadRows(std::vector<Row>& rows, Failure& failure, std::string& error) {
    rows.clear();
    auto fail = [&](int rc, std::string text) {
        failure = FailureOf(rc, access);
        error = std::move(text);
        return false;
    };
    sqlite3_stmt* select = nullptr;
    if (access == Access::ReadOnly) {
        // A read-only open creates nothing: a file without the table holds no rows.
        int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", -1,
                                    &select, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(select);
        sqlite3_finalize(select);
        select = nullptr;
        if (rc == SQLITE_DONE) return true;
        if (rc != SQLITE_ROW) return fail(rc, sqlite3_errmsg(db));
    }
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        // A table of that name with other columns: not a file this game wrote.
        const bool layout = (rc & 0xff) == SQLITE_ERROR;
        // SQLITE_ERROR, which a missing column gives, is passed on as SQLITE_CORRUPT because
        // FailureOf would turn it into Other instead of Broken.
        return fail(layout ? SQLITE_CORRUPT : rc, sqlite3_errmsg(db));
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        Row row;
        // The text is asked for before its size: the first call may convert the value, and the
        // size must be that of the converted form. Using the size keeps zero bytes inside a key.
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        row.key.assign(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        row.type = sqlite3_column_int64(select, 1);
        const void* blob = sqlite3_column_blob(select, 2);
        row.sealed.assign(blob ? static_cast<const char*>(blob) : "",
                          static_cast<std::size_t>(sqlite3_column_bytes(select, 2)));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(rc, sqlite3_errmsg(db));
    return access == Access::ReadOnly || Prepare(failure, error);
}

// If the second statement fails to prepare, the first stays in `upsert` until the destructor frees
// it.
bool PrefsDatabase::Prepare(Failure& failure, std::string& error) {
    int rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                                SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc == SQLITE_OK)
        rc =
            sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove, nullptr);
    if (rc == SQLITE_OK) return true;
    failure = FailureOf(rc, access);
    error = sqlite3_errmsg(db);
    return false;
}

// Zero and empty differ: a readable file without the table counts 0, while a missing, damaged or
// still locked one gives nullopt. All rows are loaded to be counted.
std::optional<std::size_t> PrefsDatabase::CountRows(const fs::path& file) {
    Failure failure = Failure::None;
    std::string error;
    auto database = Open(file, Access::ReadOnly, failure, error);
    std::vector<Row> rows;
    if (!database || !database->ReadRows(rows, failure, error)) return std::nullopt;
    return rows.size();
}

fs::path PrefsDatabase::MoveAside(const fs::path& file) {
    const std::string base = file.string() + ".broken-" + TimeStamp();
    std::string aside = base;
    std::error_code ec;
    // Tries base, then base-2, base-3 and so on. The -wal name must be free as well, or an older
    // log would end up beside this database.
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    // A missing main file is no failure, so journals left behind are still moved. Any other error
    // returns before the journals are touched, which keeps them with their database.
    if (::rename(file.c_str(), aside.c_str()) != 0 && errno != ENOENT) return {};
    // SQLite finds a journal by the database's name plus the suffix. Under the new name the moved
    // file keeps its log, and a new database at the old path does not meet a foreign one.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string from = file.string() + suffix;
        if (fs::exists(from, ec)) ::rename(from.c_str(), (aside + suffix).c_str());
    }
    // The shared-memory index is rebuilt by SQLite and can go.
    ::unlink((file.string() + "-shm").c_str());
    return aside;
}

// Replaces the wait of kOpenLockWaitMs that Open leaves in force; with zero, a locked write gives
// Busy at once.
void PrefsDatabase::SetLockWait(int milliseconds) { sqlite3_busy_timeout(db, milliseconds); }

Outcome PrefsDatabase::Step(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    // The reset makes the statement ready to run again. Clearing the bindings drops the pointers
    // into the caller's strings, which SQLITE_STATIC left uncopied; Upsert and Delete rely on both
    // happening before they return.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const Outcome outcome = OutcomeOf(rc);
    if (outcome != Outcome::Done) error = sqlite3_errmsg(db);
    return outcome;
}

Outcome PrefsDatabase::Exec(const char* sql, std::string& error) {
    const Outcome outcome = OutcomeOf(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
    if (outcome != Outcome::Done) error = sqlite3_errmsg(db);
    return outcome;
}

Outcome PrefsDatabase::Upsert(std::string_view key, int type, std::string_view sealed, std::string& error) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, type);
    sqlite3_bind_blob(upsert, 3, sealed.data(), static_cast<int>(sealed.size()), SQLITE_STATIC);
    return Step(upsert, error);
}

Outcome PrefsDatabase::Delete(std::string_view key, std::string& error) {
    sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return Step(remove, error);
}

Outcome PrefsDatabase::DeleteAll(std::string& error, std::size_t* removed) {
    const Outcome outcome = Exec("DELETE FROM prefs", error);
    // The count is read only after success, since otherwise it would be that of an earlier
    // statement.
    if (removed) *removed = outcome == Outcome::Done ? static_cast<std::size_t>(sqlite3_changes64(db)) : 0;
    return outcome;
}

// IMMEDIATE takes the write lock at the start, so another writer shows up as Busy here, before any
// row of the batch is written.
Outcome PrefsDatabase::Begin(std::string& error) { return Exec("BEGIN IMMEDIATE", error); }

Outcome PrefsDatabase::Commit(std::string& error) { return Exec("COMMIT", error); }

void PrefsDatabase::Rollback() {
    // SQLite ends a transaction by itself on some errors, such as a full disk. Autocommit is then
    // on again and a ROLLBACK would itself be an error.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace vexa
