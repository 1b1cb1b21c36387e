#pragma once

#include <cstddef>

namespace vexa::bench {

// Heap allocations made by this process so far (global operator new is counted in the bench binary).
std::size_t AllocationCount();

// Bytes held through global operator new right now, and the most held at once since the last
// ResetPeakHeapBytes(). Memory the C libraries take with malloc directly is not included.
std::size_t LiveHeapBytes();
std::size_t PeakHeapBytes();
void ResetPeakHeapBytes();

} // namespace vexa::bench
