#pragma once

#include <cstdint>

namespace vexa {

// The engine's shared random generator (xoshiro128**): seedable and repeatable across runs and
// machines, so a headless run with a given seed plays out the same way every time.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // Uniform in the closed interval [min, max].
    float Range(float min, float max);
    // Uniform whole number from min up to max - 1; min when max <= min.
    int Range(int min, int max);
    // Uniform in [0, 1].
    float Value();
    std::uint32_t NextUInt();

private:
    std::uint32_t state[4]{};
};

} // namespace vexa
