/*
 * Sends log lines to the outputs now in use, which live with the level and line count in one state
 * object shared by the static methods. Write is the way in for each line: it counts the line,
 * prints it to the file and stderr if its level passes, then feeds the capture string when one is
 * set. OpenFile and CloseFile swap the file without touching the level, the count or the capture.
 */
#include "platform/core/Log.h"

#include "platform/core/Assert.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vexa {

namespace {
struct LogState {
    LogLevel level = LogLevel::Info;
    std::FILE* file = nullptr;
    std::filesystem::path path;
    std::size_t lines = 0;
    std::string* capture = nullptr;
};
// Built on the first call, so a line logged while other files' globals are being set up still
// finds a ready state.
LogState& State() {
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Error: return "[error] ";
    case LogLevel::Warn: return "[warn] ";
    case LogLevel::Info: return "[info] ";
    case LogLevel::Debug: return "[debug] ";
    }
    return "";
}
} // namespace

void Log::SetLevel(LogLevel level) { State().level = level; }
LogLevel Log::Level() { return State().level; }

bool Log::OpenFile(const std::filesystem::path& path) {
    // The old file is closed first, so a failed open leaves no log file and an empty FilePath, not
    // the earlier one.
    CloseFile();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // O_NOFOLLOW: a log that is a symbolic link is refused, so a link put in the data folder
    // cannot make the game append to some other file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!file) {
        // Saved at once, because close may change errno.
        const int error = errno;
        if (fd >= 0) ::close(fd);
        std::fprintf(stderr, "[warn] cannot open the developer log %s: %s\n", path.c_str(),
                     error == ELOOP ? "it is a symbolic link, and the log is never written through one"
                                    : std::strerror(error));
        return false;
    }
    State().file = file;
    State().path = path;
    return true;
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
    State().path.clear();
}

const std::filesystem::path& Log::FilePath() { return State().path; }

void Log::Write(LogLevel level, std::string_view line) {
    LogState& state = State();
    ++state.lines;
    const int length = static_cast<int>(line.size());
    // A lower value is more severe: at Info (2) a Warn (1) passes and a Debug (3) is dropped.
    if (state.file && level <= state.level) {
        std::fprintf(state.file, "%s%.*s\n", Prefix(level), length, line.data());
        std::fflush(state.file);
    }
    if (level <= state.level) std::fprintf(stderr, "%s%.*s\n", Prefix(level), length, line.data());
    // The capture gets the bare line, without a prefix and whatever its level.
    if (state.capture) {
        state.capture->append(line);
        state.capture->push_back('\n');
    }
}

std::size_t Log::LinesWritten() { return State().lines; }
void Log::SetCapture(std::string* sink) { State().capture = sink; }

bool ParseLogLevel(std::string_view text, LogLevel& level) {
    // Only these exact lower-case names match; on other text `level` keeps its old value.
    if (text == "error") level = LogLevel::Error;
    else if (text == "warn") level = LogLevel::Warn;
    else if (text == "info") level = LogLevel::Info;
    else if (text == "debug") level = LogLevel::Debug;
    else return false;
    return true;
}

void ReportAssert(const char* condition, const char* message, const char* file, int line) {
    Log::Error(std::string("assertion failed: ") + message + " (" + condition + ", " + file + ":" +
               std::to_string(line) + ")");
}

} // namespace vexa
