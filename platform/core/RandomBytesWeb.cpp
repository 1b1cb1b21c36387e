// The browser's C library declares getrandom but does not provide it; getentropy draws from the
// browser's cryptographic generator, at most 256 bytes a call.
#include <cerrno>
#include <cstddef>
#include <sys/random.h>
#include <unistd.h>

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
