/*
 * Hands out blocks in steps of 64 bytes from one free list per size class, and passes larger
 * requests to the heap. An empty list is refilled by cutting up a new chunk, and a returned block
 * goes to the front of its list, to be reused first. Chunks are kept until the program ends.
 */
#include "platform/core/BlockPool.h"

#include <array>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// In an address-sanitizer build the unused part of a free block is marked, so touching it is
// reported.
#define VEXA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VEXA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VEXA_POISON(p, n) ((void)(p), (void)(n))
#define VEXA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vexa {

namespace {
constexpr std::size_t kClassSize = 64;
constexpr std::size_t kClassCount = 32; // up to 2 KiB
constexpr std::size_t kBlocksPerChunk = 32;

struct FreeBlock {
    // The link occupies the first bytes of the free block itself, overwriting what its last user
    // left there.
    FreeBlock* next;
};

struct Pools {
    std::array<FreeBlock*, kClassCount> free{};
    std::vector<void*> chunks;
    std::size_t live = 0;
    ~Pools() {
        for (void* chunk : chunks) ::operator delete(chunk);
    }
};

Pools& GetPools() {
    static Pools pools;
    return pools;
}

// Rounds up to a class index: 1 to 64 bytes give 0, 65 gives 1, 2048 gives 31, and 2049 gives 32,
// which is past the last class.
std::size_t ClassOf(std::size_t size) { return (size + kClassSize - 1) / kClassSize - 1; }

void Refill(Pools& pools, std::size_t cls) {
    const std::size_t blockSize = (cls + 1) * kClassSize;
    auto* chunk = static_cast<unsigned char*>(::operator new(blockSize* kBlocksPerChunk));
    pools.chunks.push_back(chunk);
    for (std::size_t i = 0; i < kBlocksPerChunk; ++i) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
        block->next = pools.free[cls];
        pools.free[cls] = block;
        // The link stays readable so LeakSanitizer still sees the chunk as reachable.
        VEXA_POISON(chunk + i * blockSize + sizeof(FreeBlock), blockSize - sizeof(FreeBlock));
    }
}
} // namespace

void* BlockPool::Allocate(std::size_t size) {
    // A size of 0 would wrap around in ClassOf, so it is treated as 1 and gets a block of class 0.
    if (size == 0) size = 1;
    const std::size_t cls = ClassOf(size);
    if (cls >= kClassCount) return ::operator new(size);
    Pools& pools = GetPools();
    if (!pools.free[cls]) Refill(pools, cls);
    FreeBlock* block = pools.free[cls];
    pools.free[cls] = block->next;
    ++pools.live;
    VEXA_UNPOISON(block, (cls + 1) * kClassSize);
    return block;
}

// `size` must be the one given to Allocate, since it alone decides which list, or the heap, the
// block returns to.
void BlockPool::Free(void* block, std::size_t size) {
    if (!block) return;
    if (size == 0) size = 1;
    const std::size_t cls = ClassOf(size);
    if (cls >= kClassCount) {
        ::operator delete(block);
        return;
    }
    Pools& pools = GetPools();
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = pools.free[cls];
    pools.free[cls] = freed;
    --pools.live;
    VEXA_POISON(static_cast<unsigned char*>(block) + sizeof(FreeBlock), (cls + 1) * kClassSize - sizeof(FreeBlock));
}

// Blocks over 2 KiB bypass the count in both directions.
std::size_t BlockPool::LiveBlocks() { return GetPools().live; }

} // namespace vexa
