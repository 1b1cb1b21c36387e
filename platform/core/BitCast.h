#pragma once

#include <array>
#include <cstdint>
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

// Whether two values made of 32-bit words with no padding (floats, vectors, quaternions, boxes)
// hold the same bits. Unlike ==, -0 differs from 0 and a NaN equals itself: what the kept answers
// of the change checks need, since a value that compares equal may still compute differently.
template <typename T>
bool SameBits(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(std::uint32_t) == 0);
    using Words = std::array<std::uint32_t, sizeof(T) / sizeof(std::uint32_t)>;
    return BitCast<Words>(a) == BitCast<Words>(b);
}

} // namespace vexa
