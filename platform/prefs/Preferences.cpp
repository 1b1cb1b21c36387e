#include "platform/prefs/Preferences.h"

#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/SettingsFile.h"
#include "platform/prefs/ValueObscurer.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace vexa {

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 2000;

bool IsBrokenCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

std::string Encode(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                return std::string(1, v ? '\1' : '\0');
            } else {
                static_assert(sizeof(T) == 4);
                std::uint32_t bits;
                std::memcpy(&bits, &v, 4);
                std::string out(4, '\0');
                for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i));
                return out;
            }
        },
        value);
}

std::optional<PrefValue> Decode(PrefType type, const std::string& bytes) {
    auto bits = [&bytes] {
        std::uint32_t b = 0;
        for (int i = 3; i >= 0; --i) b = (b << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
        return b;
    };
    switch (type) {
    case PrefType::Int: {
        if (bytes.size() != 4) return std::nullopt;
        const std::uint32_t b = bits();
        int v;
        std::memcpy(&v, &b, 4);
        return PrefValue{v};
    }
    case PrefType::Float: {
        if (bytes.size() != 4) return std::nullopt;
        const std::uint32_t b = bits();
        float v;
        std::memcpy(&v, &b, 4);
        return PrefValue{v};
    }
    case PrefType::Bool:
        if (bytes.size() != 1 || static_cast<unsigned char>(bytes[0]) > 1) return std::nullopt;
        return PrefValue{bytes[0] == '\1'};
    case PrefType::String: return PrefValue{bytes};
    }
    return std::nullopt;
}

PrefType TypeOf(const PrefValue& value) {
    switch (value.index()) {
    case 0: return PrefType::Int;
    case 1: return PrefType::Float;
    case 2: return PrefType::Bool;
    default: return PrefType::String;
    }
}

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Renames the database and its journal files to "<file>.broken-<time>[-n]"; the shared-memory
// index is rebuilt by SQLite and can go. Returns the new name of the database, empty on failure.
fs::path MoveAside(const fs::path& file) {
    const std::string base = file.string() + ".broken-" + TimeStamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
    if (::rename(file.c_str(), aside.c_str()) != 0 && errno != ENOENT) return {};
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string from = file.string() + suffix;
        if (fs::exists(from, ec)) ::rename(from.c_str(), (aside + suffix).c_str());
    }
    ::unlink((file.string() + "-shm").c_str());
    return aside;
}

} // namespace

const char* PrefTypeName(PrefType type) {
    switch (type) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::Bool: return "bool";
    case PrefType::String: return "string";
    }
    return "?";
}

bool ParsePrefType(std::string_view text, PrefType& type) {
    for (PrefType t : {PrefType::Int, PrefType::Float, PrefType::Bool, PrefType::String}) {
        if (text == PrefTypeName(t)) {
            type = t;
            return true;
        }
    }
    return false;
}

Preferences::Preferences() {
    if (getrandom(&nonceState, sizeof nonceState, GRND_NONBLOCK) != sizeof nonceState) {
        nonceState = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     reinterpret_cast<std::uintptr_t>(this);
    }
}

Preferences::~Preferences() { CloseDatabase(); }

std::unique_ptr<Preferences> Preferences::InMemory() { return std::unique_ptr<Preferences>(new Preferences()); }

std::unique_ptr<Preferences> Preferences::OpenInFolder(const fs::path& folder, const SettingsFile& settings) {
    if (!settings.HasPrefsKey()) {
        Log::Warn("preferences: no preferences key in the settings; saved preferences live in memory this run");
        return InMemory();
    }
    return Open(folder / DataFolder::kPrefsFile, settings.PrefsKey());
}

std::unique_ptr<Preferences> Preferences::Open(const fs::path& file, std::string_view secret) {
    std::unique_ptr<Preferences> prefs(new Preferences());
    prefs->path = file;
    prefs->obscurer = std::make_unique<ValueObscurer>(secret);

    std::string error;
    bool broken = false;
    if (prefs->OpenDatabase(error, broken)) return prefs;
    prefs->CloseDatabase();
    prefs->values.clear();

    const std::string name = file.string();
    if (!broken) {
        Log::Error("preferences: cannot open " + name + " (" + error +
                   "); saved preferences live in memory this run");
        return prefs;
    }
    prefs->movedAside = MoveAside(file);
    if (prefs->movedAside.empty()) {
        Log::Error("preferences: " + name + " cannot be read (" + error +
                   ") and cannot be moved aside; saved preferences live in memory this run");
        return prefs;
    }
    Log::Error("preferences: " + name + " cannot be read (" + error + "); moved to " +
               prefs->movedAside.string() + ", starting from defaults");
    std::string again;
    if (!prefs->OpenDatabase(again, broken)) {
        prefs->CloseDatabase();
        prefs->values.clear();
        Log::Error("preferences: cannot create " + name + " (" + again +
                   "); saved preferences live in memory this run");
    }
    return prefs;
}

bool Preferences::OpenDatabase(std::string& error, bool& broken) {
    broken = false;
    // SQLite gives its journal files the database's permissions: make that private from the start.
    if (const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);

    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, std::string text) {
        broken = IsBrokenCode(code);
        error = std::move(text);
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // A single statement that returns rows; the text of the first column of the first row.
    auto query = [&](const char* sql, std::string& first) {
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (code == SQLITE_OK) {
            code = sqlite3_step(stmt);
            if (code == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                first = text ? reinterpret_cast<const char*>(text) : "";
                code = SQLITE_OK;
            } else if (code == SQLITE_DONE) {
                code = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        return code;
    };
    std::string mode;
    if ((rc = query("PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (mode != "wal") Log::Warn("preferences: " + path.string() + " runs without a write-ahead log (" + mode + ")");
    std::string unused;
    if ((rc = query("PRAGMA synchronous=FULL", unused)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    std::string check;
    if ((rc = query("PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);
    rc = sqlite3_exec(db,
                      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                      " value BLOB NOT NULL) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        // A table of that name with other columns: not a file this game wrote.
        const bool layout = (rc & 0xff) == SQLITE_ERROR;
        const std::string text = sqlite3_errmsg(db);
        return fail(layout ? SQLITE_CORRUPT : rc, text);
    }
    const std::string name = path.string();
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        const sqlite3_int64 typeCode = sqlite3_column_int64(select, 1);
        const void* blob = sqlite3_column_blob(select, 2);
        const std::string sealed(blob ? static_cast<const char*>(blob) : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(select, 2)));
        if (typeCode < 1 || typeCode > 4) {
            Log::Warn("preferences: " + name + ": " + Quoted(key) + " has an unknown type; it reads as empty");
            continue;
        }
        const auto type = static_cast<PrefType>(typeCode);
        std::optional<std::string> plain = obscurer->Open(key, static_cast<std::uint8_t>(type), sealed);
        std::optional<PrefValue> value = plain ? Decode(type, *plain) : std::nullopt;
        if (!value) {
            Log::Warn("preferences: " + name + ": the value of " + Quoted(key) +
                      " cannot be read (changed outside the game or saved under another key); it reads as "
                      "empty until it is set again");
            continue;
        }
        values.insert_or_assign(key, Stored{type, std::move(*value)});
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(rc, sqlite3_errmsg(db));

    rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                            SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove,
                                nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    return true;
}

void Preferences::CloseDatabase() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    upsert = remove = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
}

const Preferences::Stored* Preferences::Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

int Preferences::GetInt(std::string_view key) const {
    const Stored* s = Find(key);
    if (!s) return 0;
    if (const int* v = std::get_if<int>(&s->value)) return *v;
    if (const bool* b = std::get_if<bool>(&s->value)) return *b ? 1 : 0;
    return 0;
}

float Preferences::GetFloat(std::string_view key) const {
    const Stored* s = Find(key);
    if (!s) return 0.0f;
    if (const float* v = std::get_if<float>(&s->value)) return *v;
    if (const int* i = std::get_if<int>(&s->value)) return static_cast<float>(*i);
    return 0.0f;
}

bool Preferences::GetBool(std::string_view key) const {
    const Stored* s = Find(key);
    if (!s) return false;
    if (const bool* v = std::get_if<bool>(&s->value)) return *v;
    if (const int* i = std::get_if<int>(&s->value)) return *i != 0;
    return false;
}

std::string Preferences::GetString(std::string_view key) const {
    const Stored* s = Find(key);
    if (!s) return {};
    if (const std::string* v = std::get_if<std::string>(&s->value)) return *v;
    return {};
}

bool Preferences::SetInt(std::string_view key, int value) { return Write(key, PrefValue{value}); }
bool Preferences::SetFloat(std::string_view key, float value) { return Write(key, PrefValue{value}); }
bool Preferences::SetBool(std::string_view key, bool value) { return Write(key, PrefValue{value}); }
bool Preferences::SetString(std::string_view key, std::string_view value) {
    return Write(key, PrefValue{std::string(value)});
}
bool Preferences::Set(std::string_view key, const PrefValue& value) { return Write(key, value); }

bool Preferences::Write(std::string_view key, const PrefValue& value) {
    const PrefType type = TypeOf(value);
    values.insert_or_assign(std::string(key), Stored{type, value});
    if (!db) return true;

    const std::string sealed =
        obscurer->Seal(key, static_cast<std::uint8_t>(type), Encode(value), SplitMix(nonceState));
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, static_cast<int>(type));
    sqlite3_bind_blob(upsert, 3, sealed.data(), static_cast<int>(sealed.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (rc != SQLITE_DONE) {
        Log::Error("preferences: cannot save " + Quoted(key) + " to " + path.string() + ": " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

bool Preferences::HasKey(std::string_view key) const { return Find(key) != nullptr; }

bool Preferences::DeleteKey(std::string_view key) {
    if (auto it = values.find(key); it != values.end()) values.erase(it);
    if (!db) return true;
    sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(remove);
    sqlite3_reset(remove);
    sqlite3_clear_bindings(remove);
    if (rc != SQLITE_DONE) {
        Log::Error("preferences: cannot delete " + Quoted(key) + " from " + path.string() + ": " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

bool Preferences::DeleteAll() {
    values.clear();
    if (!db) return true;
    if (sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("preferences: cannot clear " + path.string() + ": " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

std::vector<PrefEntry> Preferences::Entries() const {
    std::vector<PrefEntry> entries;
    entries.reserve(values.size());
    for (const auto& [key, stored] : values) entries.push_back({key, stored.type, stored.value});
    return entries;
}

} // namespace vexa
