#include "platform/audio/AlsaMessages.h"

#include "platform/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define VEXA_ALSA_MESSAGES 1
#endif

namespace vexa {

#ifdef VEXA_ALSA_MESSAGES
namespace {
// The signature of ALSA's error handler (snd_lib_error_handler_t); declared here so the game
// needs neither the library's headers nor a link to it: SDL loads the library itself, and
// loading it by the same name gives the same copy.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

void ToLog(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string message = "ALSA: ";
    message += text;
    message += " (" + std::string(file ? file : "?") + ":" + std::to_string(line) + " " + (function ? function : "?");
    if (error != 0) message += ", error " + std::to_string(error);
    message += ")";
    Log::Debug(message);
}
} // namespace

void AlsaMessages::ToDebugLog() {
    static const bool installed = [] {
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL); // kept loaded: it keeps the handler
        if (!library) return false;
        auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
        return set && set(&ToLog) == 0;
    }();
    (void)installed;
}
#else
void AlsaMessages::ToDebugLog() {}
#endif

} // namespace vexa
