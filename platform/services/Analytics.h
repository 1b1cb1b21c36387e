#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete", "fail".
const char* ProgressionStatusName(ProgressionStatus status);

struct ProgressionEvent {
    ProgressionStatus status;
    std::string progression;
};

// Progression analytics: every event is appended as one JSON line to analytics.jsonl in the data
// folder, e.g. {"time":"2026-05-01T10:00:00Z","status":"start","progression":"3"}, and kept for
// this run's summary.
class Analytics {
public:
    // `file` empty: events are only kept in memory (tests, a data folder that cannot be written).
    explicit Analytics(std::filesystem::path file = {});

    // What the game calls once at start-up before its first event.
    void Initialize();
    bool IsInitialized() const { return initialized; }

    void Progression(ProgressionStatus status, std::string_view progression);

    // This run's events, oldest first.
    const std::vector<ProgressionEvent>& Events() const { return events; }
    std::size_t Count(ProgressionStatus status) const;
    const std::filesystem::path& FilePath() const { return file; }

private:
    // Events a session holds before its list first grows.
    static constexpr std::size_t kEventRoom = 256;

    std::filesystem::path file;
    std::vector<ProgressionEvent> events;
    std::string line; // the log and file lines of the latest event, built in kept storage
    bool initialized = false;
    bool warnedEarly = false;
    bool warnedWrite = false;
};

} // namespace vexa
