#pragma once

#include <cstddef>

namespace vexa::bench {

// Heap allocations made by this process so far (global operator new is counted in the bench binary).
std::size_t AllocationCount();

} // namespace vexa::bench
