#include "platform/services/Analytics.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace vexa {

namespace {
std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}
} // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
    }
    return "?";
}

Analytics::Analytics(std::filesystem::path eventsFile) : file(std::move(eventsFile)) {}

void Analytics::Initialize() {
    if (initialized) return;
    initialized = true;
    Log::Info("analytics: initialised" +
              (file.empty() ? std::string(", events kept in memory") : ", events to " + file.string()));
}

void Analytics::Progression(ProgressionStatus status, std::string_view progression) {
    if (!initialized && !warnedEarly) {
        warnedEarly = true;
        Log::Warn("analytics: progression event before Initialize");
    }
    events.push_back({status, std::string(progression)});
    Log::Debug(std::string("analytics: ") + ProgressionStatusName(status) + " " + std::string(progression));
    if (file.empty()) return;

    nlohmann::json line = {{"time", UtcNow()},
                           {"status", ProgressionStatusName(status)},
                           {"progression", std::string(progression)}};
    // A progression string that is not UTF-8 is written with replacement characters.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // One write() to a file opened for appending: lines never interleave or tear.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int cause = errno;
    if (fd >= 0) ::close(fd);
    if (!ok && !warnedWrite) {
        warnedWrite = true;
        Log::Warn("analytics: cannot append to " + file.string() + ": " + std::strerror(cause) +
                  "; events are still counted");
    }
}

std::size_t Analytics::Count(ProgressionStatus status) const {
    return static_cast<std::size_t>(std::count_if(events.begin(), events.end(),
                                                  [status](const ProgressionEvent& e) { return e.status == status; }));
}

} // namespace vexa
