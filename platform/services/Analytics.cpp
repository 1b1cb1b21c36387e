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
// Room for a line with a short progression name: the event's line is built in this much without
// asking the heap in the middle of play.
constexpr std::size_t kLineRoom = 160;

// Appends the time as 2026-05-01T10:00:00Z.
void AppendUtcNow(std::string& out) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    out.append(text, length);
}

// Printable ASCII with nothing to escape: written as it is. Anything else (quotes, control
// characters, other bytes) goes through the JSON library, which escapes it and replaces what is
// not UTF-8.
bool IsPlainText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}

// The line as the JSON library writes it (keys in name order, no spaces), for a plain name.
void AppendPlainLine(std::string& out, std::string_view status, std::string_view progression) {
    out.append(R"({"progression":")").append(progression).append(R"(","status":")").append(status);
    out.append(R"(","time":")");
    AppendUtcNow(out);
    out.append("\"}\n");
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

Analytics::Analytics(std::filesystem::path eventsFile) : file(std::move(eventsFile)) {
    // A session's events, and the line each one writes, without growing in the middle of play.
    events.reserve(kEventRoom);
    line.reserve(kLineRoom);
}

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
    const std::string_view statusName = ProgressionStatusName(status);
    line.assign("analytics: ").append(statusName).append(" ").append(progression);
    Log::Debug(line);
    if (file.empty()) return;

    line.clear();
    if (IsPlainText(progression)) {
        AppendPlainLine(line, statusName, progression);
    } else {
        std::string time;
        AppendUtcNow(time);
        const nlohmann::json json = {{"time", time}, {"status", statusName}, {"progression", std::string(progression)}};
        // A progression string that is not UTF-8 is written with replacement characters.
        line = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
    // One write() to a file opened for appending: lines never interleave or tear.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    const bool ok = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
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
