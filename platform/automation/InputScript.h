#pragma once

#include "platform/core/Math.h"

#include <filesystem>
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

class InputScript {
public:
    // Parses the text; on failure returns empty and sets `error` to "<source>:<line>: <what>".
    static std::optional<InputScript> Parse(const std::string& text, const std::string& source, std::string& error);
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);

    const std::vector<InputEvent>& Events() const { return events; }
    // The events due at `now` that have not been handed out yet, in order.
    std::vector<InputEvent> TakeDue(double now);
    bool IsFinished() const { return next >= events.size(); }

private:
    std::vector<InputEvent> events;
    std::size_t next = 0;
};

} // namespace vexa
