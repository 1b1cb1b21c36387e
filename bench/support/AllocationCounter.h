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

// While on, every allocation through global operator new writes its call stack to standard error:
// a line "@@ allocation", then a line per frame as glibc's backtrace_symbols_fd writes them
// (object(+offset) [address]). tools/alloc_stacks.py turns such output into counted stacks with
// function names and lines (a dev build has them). The level benchmarks switch it on for their
// steady frames when VEXA_BENCH_ALLOC_STACKS is set in the environment.
void SetAllocationStacks(bool on);
bool AllocationStacksAsked();

} // namespace vexa::bench
