// What the browser's C library declares but does not provide, for code shared with the desktop.
#include <cerrno>
#include <cstddef>
#include <link.h>
#include <sys/random.h>
#include <unistd.h>

// getentropy draws from the browser's cryptographic generator, at most 256 bytes a call.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned /*flags*/) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t filled = 0;
    while (filled < length) {
        const size_t chunk = length - filled < 256 ? length - filled : 256;
        if (getentropy(bytes + filled, chunk) != 0) return -1;
        filled += chunk;
    }
    return static_cast<ssize_t>(length);
}

// The page is one module: there are no shared libraries to walk.
extern "C" int dl_iterate_phdr(int (*)(struct dl_phdr_info*, size_t, void*), void*) { return 0; }
