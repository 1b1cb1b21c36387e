// In the browser the data folder is a copy in memory of the page's persistent store (IndexedDB,
// mounted by the page before the game starts). Every SQLite commit asks the page to write the copy
// back, so a preference the game has set survives a closed tab; the page also writes it back when
// it is hidden. Writes are coalesced by the page: one runs at a time, and one more follows if
// anything changed meanwhile.
#include <emscripten.h>
#include <sqlite3.h>

namespace {

int RequestFlush(void*) {
    // The commit is not on the file yet: the page flushes once this call stack has returned.
    // JavaScript, which the C++ formatter would break:
    // clang-format off
    EM_ASM({ if (Module.vexaStorage) Module.vexaStorage.flushSoon(); });
    // clang-format on
    return 0; // 0 lets the commit go ahead
}

int WatchCommits(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    sqlite3_commit_hook(db, &RequestFlush, nullptr);
    return SQLITE_OK;
}

// Before any database is opened (static initialisation of the whole-archive platform library).
[[maybe_unused]] const bool watching = [] {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&WatchCommits));
    return true;
}();

} // namespace
