/*
 * Keeps key-value preferences in a map that answers the reads, and carries changes on to a
 * database file. At open, rows pass through Load, which unseals and decodes them into the map. A
 * set goes through Write, which updates the map first, then Change, which either applies it at
 * once or queues it. Queued changes leave together through CommitPending, called when a batch ends
 * or by RetryPending. The database handle is held exactly when storage is Database, so Apply and
 * CommitPending use it without a null check and their callers must test first.
 */
#include "platform/prefs/Preferences.h"

#include "platform/core/BitCast.h"
#include "platform/core/Log.h"
#include "platform/core/Quoted.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/SettingsFile.h"
#include "platform/prefs/ValueObscurer.h"

#include <chrono>
#include <cstdint>
#include <sys/random.h>

namespace vexa {

namespace fs = std::filesystem;

namespace {

// Turns a value into the plain bytes that Apply seals. The type is not part of them: it is stored
// beside them and must be given back to Decode.
std::string Encode(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                // One byte, exactly 0 or 1; Decode refuses anything larger.
                return std::string(1, v ? '\1' : '\0');
            } else {
                static_assert(sizeof(T) == 4);
                const auto bits = BitCast<std::uint32_t>(v);
                std::string out(4, '\0');
                // Lowest byte first, whatever the machine's byte order, so the file reads the same
                // everywhere. The int 300 is 0x0000012C and becomes 2C 01 00 00.
                for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i));
                return out;
            }
        },
        value);
}

// The reverse of Encode. Bytes whose length or content does not fit the type give nullopt, which
// Load counts as unreadable; a string of any length is accepted.
std::optional<PrefValue> Decode(PrefType type, const std::string& bytes) {
    auto bits = [&bytes] {
        std::uint32_t b = 0;
        // Starts at the highest byte and shifts it up: 2C 01 00 00 gives 0, 0, 1, then 0x12C,
        // which is 300. The cast to unsigned keeps a byte of 0x80 or more from sign-extending over
        // the higher bits. It reads four bytes, so callers check the size first.
        for (int i = 3; i >= 0; --i) b = (b << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
        return b;
    };
    switch (type) {
    case PrefType::Int: {
        if (bytes.size() != 4) return std::nullopt;
        return PrefValue{BitCast<int>(bits())};
    }
    case PrefType::Float: {
        if (bytes.size() != 4) return std::nullopt;
        return PrefValue{BitCast<float>(bits())};
    }
    case PrefType::Bool:
        if (bytes.size() != 1 || static_cast<unsigned char>(bytes[0]) > 1) return std::nullopt;
        return PrefValue{bytes[0] == '\1'};
    case PrefType::String: return PrefValue{bytes};
    }
    return std::nullopt;
}

// Follows the order of alternatives in PrefValue. Reordering the variant without changing this
// would save values under the wrong type number.
PrefType TypeOf(const PrefValue& value) {
    switch (value.index()) {
    case 0: return PrefType::Int;
    case 1: return PrefType::Float;
    case 2: return PrefType::Bool;
    default: return PrefType::String;
    }
}

// The SplitMix64 generator, which supplies a nonce for each sealed value. The state moves by an
// odd constant and the mixing is reversible, so one store does not repeat a nonce before 2^64
// calls.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace

namespace {
// Whether a stored value of type `stored` reads as a `wanted` (GetInt takes a bool, GetFloat an int).
bool ReadsAs(PrefType stored, PrefType wanted) {
    // These pairs mirror the conversions in GetInt, GetFloat and GetBool and must change with
    // them, or Write would warn about a value that reads well. A bool wanted as a float is not
    // among them: GetFloat gives 0 for it.
    if (stored == wanted) return true;
    if (wanted == PrefType::Int) return stored == PrefType::Bool;
    if (wanted == PrefType::Float || wanted == PrefType::Bool) return stored == PrefType::Int;
    return false;
}
std::string WithArticle(PrefType type) {
    return std::string(type == PrefType::Int ? "an " : "a ") + PrefTypeName(type);
}
} // namespace

const char* PrefTypeName(PrefType type) {
    switch (type) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::Bool: return "bool";
    case PrefType::String: return "string";
    }
    // Reached by a number cast to PrefType that names none of its values.
    return "?";
}

// Compares against PrefTypeName, so both directions share one spelling. The match is exact, so
// "Int" fails, and on failure `type` keeps what it held.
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
    // GRND_NONBLOCK makes the call fail rather than stall start-up while the system's random pool
    // is not ready. Then the clock mixed with this object's address gives stores a differing
    // start.
    if (getrandom(&nonceState, sizeof nonceState, GRND_NONBLOCK) != sizeof nonceState) {
        nonceState = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     reinterpret_cast<std::uintptr_t>(this);
    }
}

namespace {

// Ends several messages, mostly after "To recover, ", hence the lower-case start.
const char* const kRecovery = "put back the settings.json (its \"prefsKey\") that saved them and they all come back, "
                              "or forget them with `vexa prefs reset --yes`";

} // namespace

// Makes one last attempt without waiting for the lock; call Flush earlier to allow a wait. It is
// defined here because destroying the ValueObscurer needs its full type, which the header only
// declares.
Preferences::~Preferences() {
    if (pending.empty() || !database || RetryPending()) return;
    std::string keys;
    for (const PendingSave& change : pending)
        keys += (keys.empty() ? "" : ", ") + (change.all ? "(all)" : Quoted(change.key));
    Log::Error("preferences: " + path.string() + " stayed locked by another program; " +
               std::to_string(pending.size()) + " changes could not be saved and are lost: " + keys);
}

std::unique_ptr<Preferences> Preferences::InMemory() { return std::unique_ptr<Preferences>(new Preferences()); }

std::unique_ptr<Preferences> Preferences::OpenInFolder(const fs::path& folder, const SettingsFile& settings) {
    if (!settings.HasPrefsKey()) {
        // Tells a lost key from a first run: counting rows needs no key, and saved rows turn the
        // warning into an error with recovery advice. Either way the file is not opened for play,
        // since nothing could be sealed for it.
        const auto rows = PrefsDatabase::CountRows(folder / DataFolder::kPrefsFile);
        if (rows && *rows > 0) {
            Log::Error("preferences: the settings hold no preferences key, so the " + std::to_string(*rows) +
                       " values saved in " + (folder / DataFolder::kPrefsFile).string() +
                       " cannot be read; they are left untouched and this run plays from defaults in memory. To "
                       "recover, " +
                       kRecovery);
        } else {
            Log::Warn("preferences: no preferences key in the settings; saved preferences live in memory this run");
        }
        return InMemory();
    }
    return Open(folder / DataFolder::kPrefsFile, settings.PrefsKey());
}

// Expects `values` to be empty, because the final test takes an empty map to mean that no row
// decoded. With three rows, one bad gives true and a warning, three bad give false, and no rows at
// all give true.
bool Preferences::Load(const std::vector<PrefsDatabase::Row>& rows) {
    std::string unreadableKeys;
    unreadable = 0;
    for (const PrefsDatabase::Row& row : rows) {
        std::optional<PrefValue> value;
        // Checked before narrowing to one byte, since a type of 257 would otherwise wrap to 1 and
        // pass as an int.
        if (row.type >= 1 && row.type <= 4) {
            const auto type = static_cast<std::uint8_t>(row.type);
            // The key and type go in along with the sealed bytes, the same pair that Apply hands
            // to Seal.
            const std::optional<std::string> plain = obscurer->Open(row.key, type, row.sealed);
            if (plain) value = Decode(static_cast<PrefType>(type), *plain);
        }
        if (!value) {
            ++unreadable;
            unreadableKeys += (unreadableKeys.empty() ? "" : ", ") + Quoted(row.key);
            continue;
        }
        // Marked as on disk because it came from there, so setting the same value again can skip
        // the write.
        values.insert_or_assign(row.key, Stored{static_cast<PrefType>(row.type), std::move(*value), true});
    }
    // No value fits this key, so the key itself is the likely culprit. The callers then keep away
    // from the file instead of treating each row as damaged.
    if (unreadable > 0 && values.empty()) return false;
    if (unreadable > 0) {
        Log::Warn("preferences: " + path.string() + ": the values of " + unreadableKeys +
                  " cannot be read (changed outside the game); they read as empty until they are set again");
    }
    return true;
}

// The new store starts as Memory, so each early return below that sets no other storage hands back
// a working store without a file.
std::unique_ptr<Preferences> Preferences::Open(const fs::path& file, std::string_view secret) {
    std::unique_ptr<Preferences> prefs(new Preferences());
    prefs->path = file;
    prefs->obscurer = std::make_unique<ValueObscurer>(secret);
    const std::string name = file.string();
    using Access = PrefsDatabase::Access;
    using Failure = PrefsDatabase::Failure;

    std::vector<PrefsDatabase::Row> rows;
    Failure failure = Failure::None;
    std::string error;
    // Opening and reading count as one step: a file that opens but whose rows cannot be read is
    // dropped, and `failure` tells the branches below what to do.
    auto read = [&](Access access) {
        auto opened = PrefsDatabase::Open(file, access, failure, error);
        if (opened && !opened->ReadRows(rows, failure, error)) opened.reset();
        return opened;
    };

    auto database = read(Access::ReadWrite);
    // Only a broken file is moved. One that is merely unwritable keeps its place, because its
    // values may still be readable.
    if (!database && failure == Failure::Broken) {
        prefs->movedAside = PrefsDatabase::MoveAside(file);
        if (prefs->movedAside.empty()) {
            Log::Error("preferences: " + name + " cannot be read (" + error +
                       ") and cannot be moved aside; saved preferences live in memory this run");
            return prefs;
        }
        Log::Error("preferences: " + name + " cannot be read (" + error + "); moved to " + prefs->movedAside.string() +
                   ", starting from defaults");
        // Tried once more now that the name is free. A second failure falls back to memory instead
        // of moving files in a loop.
        database = read(Access::ReadWrite);
        if (!database) {
            Log::Error("preferences: cannot create " + name + " (" + error +
                       "); saved preferences live in memory this run");
            return prefs;
        }
    }
    if (!database && failure == Failure::Unwritable) {
        const std::string why = error; // NOLINT(performance-unnecessary-copy-initialization): read() overwrites it
        database = read(Access::ReadOnly);
        if (!database) {
            Log::Error("preferences: cannot open " + name + " (" + why + "; for reading: " + error +
                       "); saved preferences live in memory this run");
            return prefs;
        }
        if (!prefs->Load(rows)) {
            prefs->values.clear();
            prefs->storage = PrefsStorage::Untouched;
            Log::Error("preferences: none of the " + std::to_string(rows.size()) + " values saved in " + name +
                       " can be read with this preferences key; this run plays from defaults in memory. To recover, " +
                       kRecovery);
            return prefs;
        }
        // The handle is not kept: the values are in the map by now, and Change stops at the
        // storage test before it would need one.
        prefs->storage = PrefsStorage::ReadOnly;
        Log::Warn("preferences: " + name + " cannot be written (" + why + "); playing from its " +
                  std::to_string(prefs->values.size()) + " saved values, changes this run stay in memory");
        return prefs;
    }
    // Failures that are neither Broken nor Unwritable end here, with the file left in its place.
    if (!database) {
        Log::Error("preferences: cannot open " + name + " (" + error + "); saved preferences live in memory this run");
        return prefs;
    }
    if (!prefs->Load(rows)) {
        // Another key: writing now would bury the player's progress under values it cannot find again.
        prefs->values.clear();
        prefs->storage = PrefsStorage::Untouched;
        Log::Error("preferences: none of the " + std::to_string(rows.size()) + " values saved in " + name +
                   " can be read with this preferences key (settings.json's \"prefsKey\" or VEXA_PREFS_KEY is not "
                   "the key that saved them); the file is left untouched and this run plays from defaults in memory. "
                   "To recover, " +
                   kRecovery);
        return prefs;
    }
    // From here on a lock is reported as Busy at once, and Change queues instead of holding up a
    // frame. Flush raises the wait for a single attempt.
    database->SetLockWait(0);
    prefs->database = std::move(database);
    prefs->storage = PrefsStorage::Database;
    return prefs;
}

std::unique_ptr<Preferences> Preferences::Inspect(const fs::path& file, std::string_view secret, std::string& error) {
    std::unique_ptr<Preferences> prefs(new Preferences());
    prefs->path = file;
    prefs->obscurer = std::make_unique<ValueObscurer>(secret);
    // Set before the file is opened, so that even the empty store for a missing file refuses to
    // report a set as durable.
    prefs->storage = PrefsStorage::ReadOnly;
    PrefsDatabase::Failure failure = PrefsDatabase::Failure::None;
    auto database = PrefsDatabase::Open(file, PrefsDatabase::Access::ReadOnly, failure, error);
    if (!database && failure == PrefsDatabase::Failure::Missing) {
        // A missing file is a valid, empty result, so the text left by the failed open must not
        // look like an error to the caller.
        error.clear();
        return prefs;
    }
    std::vector<PrefsDatabase::Row> rows;
    if (!database || !database->ReadRows(rows, failure, error)) {
        error = file.string() + " cannot be read: " + error;
        return nullptr;
    }
    if (!prefs->Load(rows)) {
        error = "none of the " + std::to_string(rows.size()) + " values saved in " + file.string() +
                " can be read with this preferences key; " + kRecovery;
        return nullptr;
    }
    return prefs;
}

// Needs no secret, because rows are deleted without being decoded.
bool Preferences::Clear(const fs::path& file, int lockWaitMs, std::size_t& removed, std::string& error) {
    removed = 0;
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;
    PrefsDatabase::Failure failure = PrefsDatabase::Failure::None;
    auto database = PrefsDatabase::Open(file, PrefsDatabase::Access::ReadWrite, failure, error);
    if (!database) {
        error = file.string() + " cannot be changed: " + error;
        return false;
    }
    database->SetLockWait(lockWaitMs);
    // Busy counts as failure here as well: there is no store to hold the reset, so nothing would
    // retry it later.
    if (database->DeleteAll(error, &removed) != PrefsDatabase::Outcome::Done) {
        error = file.string() + " cannot be changed: " + error;
        return false;
    }
    return true;
}

// A float or string under the key reads as 0; a stored 3.7 is not cut down to 3.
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
    // Integers beyond 2^24 may round: 16777217 reads as 16777216.
    if (const int* i = std::get_if<int>(&s->value)) return static_cast<float>(*i);
    return 0.0f;
}

bool Preferences::SameValue(const Stored& stored, const PrefValue& value) {
    if (stored.type != TypeOf(value) || stored.value.index() != value.index()) return false;
    // Plain comparison would fail both ways: 0.0 equals -0.0, so the change of sign would never be
    // saved, and NaN differs from itself, so it would be written again on each set.
    if (const float* f = std::get_if<float>(&value)) {
        return SameBits(std::get<float>(stored.value), *f);
    }
    return stored.value == value;
}

// The map's transparent comparison looks up a string_view without building a string. The pointer
// holds until that entry is erased.
const Preferences::Stored* Preferences::Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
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
    // A value of another type (a hand edit, a string saved under an int key) reads as empty, and
    // this write replaces it: say so, since what was there is gone.
    if (const Stored* before = Find(key); before && !ReadsAs(before->type, TypeOf(value))) {
        Log::Warn("preference \"" + std::string(key) + "\" held " + WithArticle(before->type) +
                  ", which does not read as " + WithArticle(TypeOf(value)) + "; it is now saved as " +
                  WithArticle(TypeOf(value)));
    }
    // The same value of the same type already in the file: writing it again would only wait for
    // the disk. Not while changes wait behind a lock, so that nothing overtakes them.
    if (const Stored* before = Find(key);
        before && before->onDisk && storage == PrefsStorage::Database && pending.empty() && SameValue(*before, value))
        return true;
    // Memory comes first, so reads see the new value even when the save waits or fails. The
    // iterator stays valid across Change, which neither adds nor erases entries in `values`.
    auto [it, added] = values.insert_or_assign(std::string(key), Stored{TypeOf(value), value, false});
    const bool saved = Change({std::string(key), value, false});
    // Durable now, unless it waits for a lock (then RetryPending says when it is on disk).
    it->second.onDisk = saved && storage == PrefsStorage::Database;
    return saved;
}

bool Preferences::HasKey(std::string_view key) const { return Find(key) != nullptr; }

bool Preferences::DeleteKey(std::string_view key) {
    if (auto it = values.find(key); it != values.end()) values.erase(it);
    // Sent on even when the map lacks the key: a row that could not be read at open is in the file
    // but not in the map, and this removes it.
    return Change({std::string(key), std::nullopt, false});
}

bool Preferences::DeleteAll() {
    values.clear();
    return Change({{}, std::nullopt, true});
}

// The change is already in `values`; this makes it durable, or queues it behind a lock.
bool Preferences::Change(PendingSave change) {
    // A plain memory store has done all it promises, so it reports true; ReadOnly and Untouched
    // report false because the change will not outlive the run.
    if (storage != PrefsStorage::Database) return storage == PrefsStorage::Memory;
    if (batchDepth > 0) {
        Queue(std::move(change));
        return false;
    }
    if (!pending.empty()) {
        // Behind changes that wait: keep the order.
        Queue(std::move(change));
        // Commits the whole queue, this change included, so true means that it too is on disk.
        return RetryPending();
    }
    std::string error;
    switch (Apply(change, error)) {
    case PrefsDatabase::Outcome::Done: return true;
    case PrefsDatabase::Outcome::Busy:
        Log::Warn("preferences: " + path.string() + " is locked by another program (" + error +
                  "); changes wait in memory and are saved in order as soon as the lock is gone");
        Queue(std::move(change));
        return false;
    case PrefsDatabase::Outcome::Failed: break;
    }
    // The change is not queued, but the map keeps it with onDisk false, so setting the same value
    // again makes a new attempt.
    Log::Error("preferences: cannot save " + (change.all ? std::string("the reset") : Quoted(change.key)) + " to " +
               path.string() + ": " + error);
    return false;
}

PrefsDatabase::Outcome Preferences::Apply(const PendingSave& change, std::string& error) {
    // Tested first because a reset has no value either and would otherwise become the deletion of
    // an empty key.
    if (change.all) return database->DeleteAll(error);
    if (!change.value) return database->Delete(change.key, error);
    const PrefType type = TypeOf(*change.value);
    // Sealed at each attempt, so a change that is retried after a lock gets a fresh nonce.
    const std::string sealed =
        obscurer->Seal(change.key, static_cast<std::uint8_t>(type), Encode(*change.value), SplitMix(nonceState));
    return database->Upsert(change.key, static_cast<int>(type), sealed, error);
}

// Merged by key: only the last change of a key matters, and a reset makes every earlier one moot.
void Preferences::Queue(PendingSave change) {
    if (change.all) pending.clear();
    // The older entry goes and the new one joins the end: a=1, b=2, a=3 leaves b=2, a=3. A waiting
    // reset is spared because its key is empty, and a change to the key "" would otherwise erase
    // it and let the old rows survive.
    std::erase_if(pending, [&](const PendingSave& waiting) { return !waiting.all && waiting.key == change.key; });
    pending.push_back(std::move(change));
}

// All or nothing: the first step that is not Done stops the loop and rolls back. Busy keeps the
// queue for a later try.
PrefsDatabase::Outcome Preferences::CommitPending(std::string& error) {
    PrefsDatabase::Outcome outcome = database->Begin(error);
    for (std::size_t i = 0; i < pending.size() && outcome == PrefsDatabase::Outcome::Done; ++i)
        outcome = Apply(pending[i], error);
    if (outcome == PrefsDatabase::Outcome::Done) outcome = database->Commit(error);
    if (outcome != PrefsDatabase::Outcome::Done) {
        database->Rollback();
        if (outcome == PrefsDatabase::Outcome::Failed) {
            Log::Error("preferences: cannot save " + std::to_string(pending.size()) + " waiting changes to " +
                       path.string() + ": " + error);
            // Dropped, since one change that cannot be written would make each later commit fail
            // with it. The values stay in memory for this run.
            pending.clear();
        }
        return outcome;
    }
    for (const PendingSave& saved : pending) {
        // Deletions and resets leave no entry to mark.
        if (!saved.value) continue;
        if (auto it = values.find(saved.key); it != values.end() && SameValue(it->second, *saved.value))
            it->second.onDisk = true;
    }
    pending.clear();
    return outcome;
}

bool Preferences::RetryPending() {
    if (pending.empty()) return true;
    // An open batch holds everything back, or a retry between its sets would write half of it.
    if (!database || batchDepth > 0) return false;
    std::string error;
    // Taken now because a successful commit empties the queue. A lock that still holds is not
    // logged here, which keeps a call per frame from filling the log.
    const std::size_t count = pending.size();
    if (CommitPending(error) != PrefsDatabase::Outcome::Done) return false;
    Log::Info("preferences: " + path.string() + " is free again; " + std::to_string(count) + " waiting changes saved");
    return true;
}

bool Preferences::EndBatch() {
    // An unmatched call cannot push the depth below zero, which would leave the next batch
    // uncounted. With two nested batches, the first end goes from 2 to 1 and returns false, and
    // the second reaches 0 and commits.
    if (batchDepth > 0) --batchDepth;
    if (batchDepth > 0) return false;
    if (storage != PrefsStorage::Database) return storage == PrefsStorage::Memory;
    if (pending.empty()) return true;
    std::string error;
    switch (CommitPending(error)) {
    case PrefsDatabase::Outcome::Done: return true;
    case PrefsDatabase::Outcome::Busy:
        Log::Warn("preferences: " + path.string() + " is locked by another program (" + error +
                  "); changes wait in memory and are saved in order as soon as the lock is gone");
        return false;
    // CommitPending has already logged the failure and emptied the queue.
    case PrefsDatabase::Outcome::Failed: break;
    }
    return false;
}

bool Preferences::Flush(int maxWaitMs) {
    // Nothing queues without a database, so a store that has none answers true.
    if (pending.empty() || !database) return pending.empty();
    database->SetLockWait(maxWaitMs);
    const bool saved = RetryPending();
    // Back to no waiting, or the next set that meets a lock would stall its frame.
    database->SetLockWait(0);
    return saved;
}

// Copies what memory holds, including changes not yet saved, in the map's key order; rows
// unreadable at open are absent.
std::vector<PrefEntry> Preferences::Entries() const {
    std::vector<PrefEntry> entries;
    entries.reserve(values.size());
    for (const auto& [key, stored] : values) entries.push_back({key, stored.type, stored.value});
    return entries;
}

} // namespace vexa
