#pragma once

#include <cstdint>

namespace vexa {

// A number telling objects apart in the order they were made, for orders that must not depend on
// where the objects happen to sit in memory (a draw order by address changes a few pixels whenever
// any allocation before them changes). A copy is a new object and gets a number of its own.
class CreationSerial {
public:
    CreationSerial() : value(Next()) {}
    CreationSerial(const CreationSerial& /*other*/) : value(Next()) {}
    CreationSerial& operator=(const CreationSerial& /*other*/) { return *this; }
    ~CreationSerial() = default;

    std::uint64_t Value() const { return value; }

private:
    static std::uint64_t Next() {
        static std::uint64_t last = 0;
        return ++last;
    }
    std::uint64_t value;
};

} // namespace vexa
