#pragma once

#include <cstring>
#include <type_traits>

namespace vexa {

// The bits of `value` read as a `To` of the same size. std::bit_cast is missing from the browser
// build's C++ library; the copy compiles to a register move.
template <typename To, typename From>
To BitCast(const From& value) {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

} // namespace vexa
