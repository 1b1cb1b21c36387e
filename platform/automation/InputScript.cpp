/*
 * Turns lines of JSON into timed input events and hands them out as the clock reaches them.
 * Opening a script runs a throwaway reader over the whole text, then sets up a fresh pass from the
 * start for the run itself. During the run one event is read ahead and kept until its time comes,
 * and both the due check and the end check look at that same event. Both passes share the same
 * parsing and ordering rules, so a line refused at opening never reaches the run.
 */
#include "platform/automation/InputScript.h"

#include "platform/data/DataFile.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace vexa {

namespace {
bool ReadPoint(const DataNode& value, Vector2& out) {
    const auto point = value.Vec2();
    if (point) out = *point;
    return point.has_value();
}

// One line's event; empty with `error` set when the line is not one ("" for a blank line).
std::optional<InputEvent> ParseLine(const std::string& line, std::string& error) {
    error.clear();
    if (line.find_first_not_of(" \t\r") == std::string::npos) return std::nullopt;
    auto fail = [&error](const char* what) {
        error = what;
        return std::nullopt;
    };
    // The script names the line itself; the reader's own message is not needed.
    std::vector<AssetError> errors;
    const auto data = DataFile::Parse(line, "", errors);
    if (!data || !data->Root().IsObject()) return fail("not a JSON object");
    const DataNode object = data->Root();
    const auto t = object.Find("t");
    const auto time = t ? t->Number() : std::nullopt;
    if (!time || *time < 0) return fail("\"t\" must be a number >= 0");
    InputEvent event;
    event.time = *time;
    // The first key found in this order decides the kind and the others are ignored: a line with
    // both "tap" and "down" becomes a Down.
    if (auto it = object.Find("down")) {
        event.kind = InputEvent::Kind::Down;
        if (!ReadPoint(*it, event.position)) return fail("\"down\" takes [x, y]");
    } else if (auto move = object.Find("move")) {
        event.kind = InputEvent::Kind::Move;
        if (!ReadPoint(*move, event.position)) return fail("\"move\" takes [x, y]");
    } else if (auto up = object.Find("up")) {
        event.kind = InputEvent::Kind::Up;
        // Only an array is read as a point; with a plain true the position stays at its default
        // (0, 0).
        if (up->IsArray() && !ReadPoint(*up, event.position)) return fail("\"up\" takes true or [x, y]");
    } else if (auto tap = object.Find("tap")) {
        event.kind = InputEvent::Kind::Tap;
        if (!tap->String() || tap->String()->empty()) return fail("\"tap\" takes a scene path");
        event.path = *tap->String();
    } else if (auto key = object.Find("key")) {
        event.kind = InputEvent::Kind::Key;
        if (!key->String() || *key->String() != "back") return fail("\"key\" knows only \"back\"");
        event.path = "back";
    } else {
        return fail("expected one of down, move, up, tap, key");
    }
    return event;
}
} // namespace

std::optional<InputEvent> InputScript::Reader::Next(std::string& error) {
    std::string line;
    while (std::getline(*in, line)) {
        ++number;
        // Three outcomes: an error text means a bad line, an empty result without one means a
        // blank line, and otherwise there is an event. Blank lines still count in the line number.
        std::optional<InputEvent> event = ParseLine(line, error);
        if (!error.empty()) return std::nullopt;
        if (!event) continue;
        // Equal times are allowed, so several events can share one moment and keep their order in
        // the script.
        if (event->time < previous) {
            error = "events must be in time order";
            return std::nullopt;
        }
        previous = event->time;
        event->line = number;
        return event;
    }
    return std::nullopt;
}

// The reader keeps a plain pointer to a stream owned on the heap, so moving the script leaves that
// pointer valid.
InputScript::InputScript(std::unique_ptr<std::istream> in) : stream(std::move(in)) { reader.in = stream.get(); }
InputScript::InputScript(InputScript&&) noexcept = default;
InputScript& InputScript::operator=(InputScript&&) noexcept = default;
InputScript::~InputScript() = default;

bool InputScript::CheckAll(std::istream& in, const std::string& source, std::string& error) {
    Reader check{&in};
    std::string problem;
    // The loop stops both at the end and at a bad line; only the latter leaves a text in
    // `problem`, and the reader's count then names that line.
    while (check.Next(problem)) {}
    if (problem.empty()) return true;
    error = source + ":" + std::to_string(check.number) + ": " + problem;
    return false;
}

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& source, std::string& error) {
    std::istringstream lines(text);
    if (!CheckAll(lines, source, error)) return std::nullopt;
    return InputScript(std::make_unique<std::istringstream>(text));
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
    auto in = std::make_unique<std::ifstream>(file, std::ios::binary);
    if (!*in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    if (!CheckAll(*in, file.string(), error)) return std::nullopt;
    // Reading to the end left the fail bit set, and seekg does nothing on a failed stream, so the
    // state is cleared first.
    in->clear();
    in->seekg(0);
    if (!*in) {
        error = file.string() + ": cannot be read a second time (a script must be a file, not a pipe)";
        return std::nullopt;
    }
    return InputScript(std::move(in));
}

const InputEvent* InputScript::Peek() {
    // An event already read ahead is returned again until TakeDue resets it, so peeking repeatedly
    // loses nothing.
    if (!next && reader.in) {
        std::string error; // checked when the script was opened
        next = reader.Next(error);
    }
    return next ? &*next : nullptr;
}

std::vector<InputEvent> InputScript::TakeDue(double now) {
    std::vector<InputEvent> due;
    while (const InputEvent* event = Peek()) {
        // The margin absorbs rounding in a summed clock: an event at 1 s is taken when the clock
        // reads 0.99999999999999989.
        if (event->time > now + 1e-9) break;
        due.push_back(std::move(*next));
        next.reset();
    }
    return due;
}

bool InputScript::IsFinished() { return Peek() == nullptr; }

} // namespace vexa
