/*
 * Wraps dlopen and dlsym and turns a failure into text kept in `error`. When the library did not
 * open, Symbol returns null and leaves the constructor's reason in place.
 */
#include "platform/core/SharedLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace vexa {

#ifndef __EMSCRIPTEN__
SharedLibrary::SharedLibrary(const char* soname) {
    handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : std::string("cannot open ") + soname;
    }
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle) return nullptr;
    // Clears any older message, so the one read after a failed dlsym belongs to that lookup.
    dlerror();
    void* address = dlsym(handle, name);
    if (!address) {
        const char* why = dlerror();
        error = why ? why : std::string("no symbol ") + name;
    }
    return address;
}
#else
// The browser build links its libraries statically: there is nothing to open.
SharedLibrary::SharedLibrary(const char* soname) : error(std::string("cannot open ") + soname) {}
void* SharedLibrary::Symbol(const char*) { return nullptr; }
#endif

} // namespace vexa
