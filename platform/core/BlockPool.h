#pragma once

#include <cstddef>

namespace vexa {

// Size-classed free lists for small, short-lived blocks (coroutine frames, callbacks), so that
// steady-state frames never touch the heap. Blocks above the largest class go to operator new.
// Single-threaded: the game runs on the main thread.
class BlockPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size);
    // Blocks handed out and not yet returned (tests use it to find leaks).
    static std::size_t LiveBlocks();
};

} // namespace vexa
