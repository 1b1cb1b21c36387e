#pragma once

#include <string>
#include <string_view>

namespace vexa {

// `text` between quote marks, for messages that name a key, a path or a value the user wrote.
// Scene-file messages use single marks (their JSON paths are full of double ones); every other
// message the default double marks.
inline std::string Quoted(std::string_view text, char mark = '"') {
    std::string out;
    out.reserve(text.size() + 2);
    out += mark;
    out += text;
    out += mark;
    return out;
}

} // namespace vexa
