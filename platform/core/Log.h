#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace vexa {

enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

// The developer log: plain text lines for the people who make the game, never shown to players.
// Lines at or above the chosen level go to the log file (when one is open, flushed per line so a
// crash loses nothing) and to stderr.
class Log {
public:
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    // Opens (appends to) the log file; false and a warning on stderr when it cannot be opened.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    static const std::filesystem::path& FilePath();

    static void Write(LogLevel level, std::string_view line);
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Warn(std::string_view line) { Write(LogLevel::Warn, line); }
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }

    // Lines written since start (for the summary and tests).
    static std::size_t LinesWritten();
    // A test may capture the lines in memory: every line is appended to `sink` while set.
    static void SetCapture(std::string* sink);
};

bool ParseLogLevel(std::string_view text, LogLevel& level);

} // namespace vexa
