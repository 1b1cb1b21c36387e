#pragma once

#include "platform/core/Math.h"

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

// Scripted input for headless runs: one JSON object per line, in time order, `t` in seconds of
// the unscaled clock since start. Kinds: finger down/move/up at a screen point (pixels, origin
// bottom-left), a tap on a user-interface object by its scene path, and the back key.
struct InputEvent {
    enum class Kind { Down, Move, Up, Tap, Key };
    double time = 0;
    Kind kind = Kind::Down;
    Vector2 position{0, 0};
    std::string path; // Tap: the scene path; Key: the key name ("back")
    int line = 0;     // where it came from, for messages
};

// The script is read twice, a line at a time: once when it is opened, to refuse a broken script
// before anything runs, and again as the run reaches each event. However long the script, only
// the next event is held in memory.
class InputScript {
public:
    // Checks the text; on failure returns empty and sets `error` to "<source>:<line>: <what>".
    static std::optional<InputScript> Parse(const std::string& text, const std::string& source, std::string& error);
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);

    InputScript(InputScript&&) noexcept;
    InputScript& operator=(InputScript&&) noexcept;
    ~InputScript();

    // The events due at `now` that have not been handed out yet, in order.
    std::vector<InputEvent> TakeDue(double now);
    bool IsFinished();

private:
    // Reads events from a stream, a line at a time (blank lines are skipped).
    struct Reader {
        std::istream* in = nullptr;
        int number = 0; // lines read
        double previous = 0;
        // The next event; empty at the end, or with `error` set at a bad line.
        std::optional<InputEvent> Next(std::string& error);
    };

    explicit InputScript(std::unique_ptr<std::istream> in);
    // Checks every line of `in`; false with `error` set at the first bad one.
    static bool CheckAll(std::istream& in, const std::string& source, std::string& error);
    // The next event, read when needed; null at the end.
    const InputEvent* Peek();

    std::unique_ptr<std::istream> stream;
    Reader reader;
    std::optional<InputEvent> next;
};

} // namespace vexa
