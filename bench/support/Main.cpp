// The benchmark binary's main: Google Benchmark's usual report, then the table of the figures the
// speed work is judged by, from the runs that were selected (a figure whose benchmark did not run
// reads "-").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Prints the usual console report while keeping the runs by name, then builds the table from them.
// PrintTable therefore has to come after the benchmarks have run. Each figure looks its run up by
// the start of its name, and a missing run or counter becomes "-" rather than an error.
class TableReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            // Aggregates such as means and medians are left out, and so are failed runs, whose
            // figures then read "-". A later run of the same name replaces the earlier one, so
            // with repetitions the table shows the last.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) runs[run.benchmark_name()] = run;
        }
    }

    void PrintTable() const {
        std::printf("\n%-58s %s\n", "figure", "measured (median machine noise aside)");
        // The slash that ends the prefix matters: "BM_Level/level:1" without it would also match
        // level 10 or level 153.
        Row("level 1, steady frames, simulated s per wall s", [&] {
            return Counter("BM_Level/level:1/", "realtime_x", "%.0fx") + " (cpu " +
                   Counter("BM_Level/level:1/", "realtime_x_cpu", "%.0fx") + ")";
        });
        Row("level 243 (seed 153), steady, simulated s per wall s", [&] {
            return Counter("BM_Level/level:243/", "realtime_x", "%.0fx") + " (cpu " +
                   Counter("BM_Level/level:243/", "realtime_x_cpu", "%.0fx") + "), " +
                   Counter("BM_Level/level:243/", "enemies", "%.0f") + " enemies";
        });
        Row("level 1, whole process (exec to exit)",
            [&] { return Process("BM_Process/level:1/max_s:120/", "BM_Level/level:1/"); });
        Row("level 243, whole process", [&] { return Process("BM_Process/level:243/", "BM_Level/level:243/"); });
        Row("headless start to first frame, whole process", [&] {
            return Millis("BM_Process/level:1/max_s:0/") + " (cpu " +
                   Counter("BM_Process/level:1/max_s:0/", "cpu_ms_median", "%.1f ms") + ")";
        });
        Row("headless start to first frame, in process", [&] { return Millis("BM_StartToFirstFrame"); });
        Row("offscreen first rendered frame, exec to finished frame", [&] {
            return Counter("BM_FirstFrame", "wall_ms_median", "%.0f ms") + " (window and context " +
                   Counter("BM_FirstFrame", "context_ms_median", "%.0f ms") + ", first draw " +
                   Counter("BM_FirstFrame", "first_draw_ms_median", "%.0f ms") + "; to exit " +
                   Counter("BM_FirstFrame", "exit_ms_median", "%.0f ms") + ", cpu " +
                   Counter("BM_FirstFrame", "cpu_ms_median", "%.0f ms") + ")";
        });
        Row("scene reload (\"GamePlay\" + level)", [&] {
            return Millis("BM_SceneReload") + ", " + Counter("BM_SceneReload", "allocs/reload", "%.0f") +
                   " allocations";
        });
        Row("engine physics step / raw Bullet, level-like scene",
            [&] { return Counter("BM_Physics3DLevelScene", "engine_over_raw", "%.2fx"); });
        Row("engine physics step / raw Bullet, 200 falling bodies",
            [&] { return Counter("BM_Physics3DStep200Bodies", "engine_over_raw", "%.2fx"); });
        Row("physics level 24 (chain, untapped), sim s per wall s", [&] {
            return Counter("BM_PhysicsLevel/level:24/max_s:20/tap:0/", "realtime_x", "%.0fx") + " (steady " +
                   Counter("BM_PhysicsLevel/level:24/max_s:20/tap:0/", "steady_x", "%.0fx") + ")";
        });
        Row("physics levels 27, 29 (untapped), 30 (tapped), steady", [&] {
            return Counter("BM_PhysicsLevel/level:27/", "steady_x", "%.0fx") + ", " +
                   Counter("BM_PhysicsLevel/level:29/", "steady_x", "%.0fx") + ", " +
                   Counter("BM_PhysicsLevel/level:30/", "steady_x", "%.0fx");
        });
        Row("heap allocations per steady frame (level 1, 243)", [&] {
            return Counter("BM_Level/level:1/", "allocs/frame", "%.2f") + ", " +
                   Counter("BM_Level/level:243/", "allocs/frame", "%.2f") + " (worst frame " +
                   Counter("BM_Level/level:243/", "worst_frame_allocs", "%.0f") + ")";
        });
    }

private:
    // The label is padded to 58 columns to line up with the heading. The string from make() is a
    // temporary that lives until printf returns, so its c_str() stays valid for the call.
    template <typename Make>
    static void Row(const char* figure, Make make) {
        std::printf("%-58s %s\n", figure, make().c_str());
    }

    // Returns the first match in name order, so a prefix shared by several runs picks the
    // alphabetically smallest name. The pointer leads into the map and is null when nothing
    // matches.
    const Run* Find(const std::string& prefix) const {
        for (const auto& [name, run] : runs) {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test that doesn't scan the rest of the name.
            if (name.rfind(prefix, 0) == 0) return &run;
        }
        return nullptr;
    }

    // The format must take exactly one double; it may carry text around it, as " (cpu %.0f ms)"
    // does. Results longer than 63 characters are cut short.
    static std::string Format(const char* format, double value) {
        char text[64];
        std::snprintf(text, sizeof text, format, value);
        return text;
    }

    std::string Counter(const std::string& prefix, const std::string& counter, const char* format) const {
        const Run* run = Find(prefix);
        if (!run) return "-";
        auto it = run->counters.find(counter);
        return it == run->counters.end() ? "-" : Format(format, it->second.value);
    }

    // Milliseconds per iteration (wall time, manual or measured).
    double MillisOf(const Run& run) const {
        // The adjusted time is per iteration in the run's own unit. Dividing by that unit's
        // multiplier gives seconds, and the other multiplier turns them into milliseconds: 2500 us
        // is 2500 * 1000 / 1000000 = 2.5 ms.
        return run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
               benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    std::string Millis(const std::string& prefix) const {
        const Run* run = Find(prefix);
        return run ? Format("%.1f ms", MillisOf(*run)) : "-";
    }

    // The process's wall time and the simulated seconds per wall second it gives, the simulated
    // seconds taken from the in-process run of the same level.
    std::string Process(const std::string& processPrefix, const std::string& levelPrefix) const {
        // Only the process run is required. The CPU time and the simulated seconds are each added
        // when found, so selecting just the process benchmark still gives a wall time.
        const Run* process = Find(processPrefix);
        if (!process) return "-";
        const double ms = MillisOf(*process);
        std::string out = Format("%.0f ms", ms);
        if (auto cpu = process->counters.find("cpu_ms_median"); cpu != process->counters.end()) {
            out += Format(" (cpu %.0f ms)", cpu->second.value);
        }
        if (const Run* level = Find(levelPrefix)) {
            auto it = level->counters.find("sim_s");
            // A zero wall time would make the ratio below a division by zero.
            if (it != level->counters.end() && ms > 0) {
                // Wall time is in milliseconds, hence the factor of 1000: 60 simulated seconds in
                // 500 ms print as " for 60.0 s = 120x".
                out += Format(" for %.1f s", it->second.value) + Format(" = %.0fx", it->second.value * 1000.0 / ms);
            }
        }
        return out;
    }

    std::map<std::string, Run> runs;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so whatever is left besides the
    // program name is a mistake, and the binary stops before running anything.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The table reads what ReportRuns collected, so it can only be printed once the run call has
    // returned.
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
