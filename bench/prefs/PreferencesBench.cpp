// Cost of a durable preference set (one committed SQLite transaction, WAL, synchronous=FULL) and of
// a read (from memory). A set must stay well under a frame: the game saves in the middle of play.
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

class TempStore {
public:
    TempStore() {
        char pattern[] = "/tmp/vexa-prefs-bench-XXXXXX";
        folder = mkdtemp(pattern);
        prefs = vexa::Preferences::Open(folder / "prefs.db", "bench key");
    }
    ~TempStore() {
        prefs.reset();
        fs::remove_all(folder);
    }
    fs::path folder;
    std::unique_ptr<vexa::Preferences> prefs;
};

void PrefsSetInt(benchmark::State& state) {
    TempStore store;
    int i = 0;
    for (auto _ : state) store.prefs->SetInt("coins", ++i);
}
BENCHMARK(PrefsSetInt)->Unit(benchmark::kMicrosecond);

void PrefsSetLevelResults(benchmark::State& state) {
    TempStore store;
    std::string levels = "9" + std::string(243, '0');
    int i = 0;
    for (auto _ : state) {
        // Every set changes a digit: a set of the value already stored is not written.
        char& digit = levels[static_cast<std::size_t>(1 + (i++ % 200))];
        digit = digit == '3' ? '2' : '3';
        store.prefs->SetString("levels", levels);
    }
}
BENCHMARK(PrefsSetLevelResults)->Unit(benchmark::kMicrosecond);

// A set of the value the file already holds, as a start does for most of what it sets.
void PrefsSetUnchanged(benchmark::State& state) {
    TempStore store;
    store.prefs->SetInt("level", 1);
    for (auto _ : state) store.prefs->SetInt("level", 1);
}
BENCHMARK(PrefsSetUnchanged)->Unit(benchmark::kMicrosecond);

// Another program holds the write lock the whole time: a set returns at once and waits in memory
// (before, each one stalled for the 2 s busy timeout and was then dropped). Compare with PrefsSetInt.
void PrefsSetIntWhileLocked(benchmark::State& state) {
    TempStore store;
    sqlite3* other = nullptr;
    sqlite3_open((store.folder / "prefs.db").c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int i = 0;
    for (auto _ : state) {
        store.prefs->SetInt("coins", ++i);
        store.prefs->RetryPending(); // what the frame loop does after each frame
    }
    state.counters["waiting"] = static_cast<double>(store.prefs->PendingSaves());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(PrefsSetIntWhileLocked)->Unit(benchmark::kMicrosecond);

void PrefsGetInt(benchmark::State& state) {
    TempStore store;
    store.prefs->SetBool("noVibro", true);
    for (auto _ : state) benchmark::DoNotOptimize(store.prefs->GetInt("noVibro"));
}
BENCHMARK(PrefsGetInt);

} // namespace
