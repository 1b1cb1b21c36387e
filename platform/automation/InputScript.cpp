/*
 * Reads scripted input and releases the events as a clock reaches them. Parse checks each line and
 * stops at the first bad one, returning no script but a message with the source and line. Because
 * it refuses times that go backwards, TakeDue can walk the list with a single index and does not
 * have to sort or search.
 */
#include "platform/automation/InputScript.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vexa {

namespace {
// On a bad value, out is left unchanged.
bool ReadPoint(const nlohmann::json& value, Vector2& out) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    out = {value[0].get<float>(), value[1].get<float>()};
    return true;
}
} // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& source, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double previous = 0;
    auto fail = [&](const std::string& what) {
        error = source + ":" + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        // Blank lines count too, so reported numbers match the file.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions off, bad JSON yields a discarded value, which the next line turns into
        // an ordinary error.
        const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
        if (object.is_discarded() || !object.is_object()) return fail("not a JSON object");
        auto t = object.find("t");
        if (t == object.end() || !t->is_number() || t->get<double>() < 0) return fail("\"t\" must be a number >= 0");
        InputEvent event;
        event.time = t->get<double>();
        event.line = number;
        // Equal times pass and keep their order in the file; 1.0 followed by 0.5 fails.
        if (event.time < previous) return fail("events must be in time order");
        previous = event.time;
        // The first kind found wins in this order, so a line with both down and tap is a down.
        if (auto it = object.find("down"); it != object.end()) {
            event.kind = InputEvent::Kind::Down;
            if (!ReadPoint(*it, event.position)) return fail("\"down\" takes [x, y]");
        } else if (auto move = object.find("move"); move != object.end()) {
            event.kind = InputEvent::Kind::Move;
            if (!ReadPoint(*move, event.position)) return fail("\"move\" takes [x, y]");
        } else if (auto up = object.find("up"); up != object.end()) {
            event.kind = InputEvent::Kind::Up;
            if (up->is_array() && !ReadPoint(*up, event.position)) return fail("\"up\" takes true or [x, y]");
        } else if (auto tap = object.find("tap"); tap != object.end()) {
            event.kind = InputEvent::Kind::Tap;
            if (!tap->is_string() || tap->get<std::string>().empty()) return fail("\"tap\" takes a scene path");
            event.path = tap->get<std::string>();
        } else if (auto key = object.find("key"); key != object.end()) {
            event.kind = InputEvent::Kind::Key;
            if (!key->is_string() || key->get<std::string>() != "back") return fail("\"key\" knows only \"back\"");
            event.path = "back";
        } else {
            return fail("expected one of down, move, up, tap, key");
        }
        script.events.push_back(std::move(event));
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), error);
}

// The small tolerance absorbs rounding in the clock: an event at 0.5 is already due at
// 0.4999999999. Events handed out stay in the list; only the index moves, so calling again with
// the same time returns nothing.
std::vector<InputEvent> InputScript::TakeDue(double now) {
    std::vector<InputEvent> due;
    while (next < events.size() && events[next].time <= now + 1e-9) due.push_back(events[next++]);
    return due;
}

} // namespace vexa
