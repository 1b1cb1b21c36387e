/*
 * Replaces the global operator new and delete to keep process-wide totals of allocations, bytes
 * held and the peak of those bytes. Array new goes through plain new and the deletes go through
 * Release, so the accounting sits in two places. The totals are relaxed atomics, so two of them
 * read one after the other may belong to different moments.
 */
#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <execinfo.h>
#include <malloc.h>
#include <new>
#include <unistd.h>

namespace {
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
std::atomic<bool> stacks{false};
thread_local bool writingStack = false; // backtrace() itself may allocate the first time

// Runs inside operator new: if backtrace allocates, that allocation comes back here on the same
// thread and stops at the flag instead of recursing.
void WriteStack() noexcept {
    if (writingStack) return;
    writingStack = true;
    constexpr int kFrames = 40;
    void* frames[kFrames];
    const int count = backtrace(frames, kFrames);
    static constexpr char kHead[] = "@@ allocation\n";
    if (::write(STDERR_FILENO, kHead, sizeof kHead - 1) > 0) backtrace_symbols_fd(frames, count, STDERR_FILENO);
    writingStack = false;
}

void Release(void* p) noexcept {
    if (!p) return;
    // The size has to be read before free, while the block is still valid.
    liveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
} // namespace

namespace vexa::bench {
std::size_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }
std::size_t LiveHeapBytes() { return liveBytes.load(std::memory_order_relaxed); }
std::size_t PeakHeapBytes() { return peakBytes.load(std::memory_order_relaxed); }
void ResetPeakHeapBytes() { peakBytes.store(liveBytes.load(std::memory_order_relaxed), std::memory_order_relaxed); }
void SetAllocationStacks(bool on) { stacks.store(on, std::memory_order_relaxed); }
bool AllocationStacksAsked() {
    static const bool asked = std::getenv("VEXA_BENCH_ALLOC_STACKS") != nullptr;
    return asked;
}
} // namespace vexa::bench

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (stacks.load(std::memory_order_relaxed)) WriteStack();
    // malloc(0) may return null, which the next line would take for exhausted memory.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    // Usable sizes, so that the matching delete takes off exactly what was added.
    const std::size_t live =
        liveBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak: with live 300 against 200, another thread storing 350 ends
    // the loop and the higher peak stays.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {}
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
