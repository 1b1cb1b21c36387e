/*
 * Produces repeatable random numbers: Seed spreads one 64-bit seed over four state words, NextUInt
 * advances them, and Value and the Range overloads scale what it returns. They all share that
 * state, so adding or removing one draw shifts the results that follow.
 */
#include "platform/core/Random.h"

namespace vexa {

namespace {
// Advances x as well as returning a mixed word. The mixing is one-to-one, so the two words Seed
// takes differ and the state cannot be all zero, from which NextUInt would return 0 forever.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
} // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix(x);
    const std::uint64_t b = SplitMix(x);
    state[0] = static_cast<std::uint32_t>(a);
    state[1] = static_cast<std::uint32_t>(a >> 32);
    state[2] = static_cast<std::uint32_t>(b);
    state[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t Random::NextUInt() {
    // Taken from the state before it advances, so the first draw after Seed already depends on the
    // seeded words.
    const std::uint32_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 11);
    return result;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reaches both ends of [0, 1].
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (max <= min) return min;
    // Widened to 64 bits because max - min can overflow an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-shift: unbiased enough for spans far below 2^32.
    const std::uint64_t r = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    // For Range(1, 7) the span is 6; a draw of 0x80000000 gives r = 3 and the result 4.
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

} // namespace vexa
