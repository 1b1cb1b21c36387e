/*
 * Defines SDL's C functions inside the program, each handing its call to the function of the same
 * name in a shared library opened at run time. A call passes from the wrapper to Resolve, which
 * fills a function pointer kept in that wrapper, and from there to the one library object that
 * Library() builds on first use. The wrappers made by the macros open SDL when called.
 * SDL_WasInit, SDL_QuitSubSystem and SDL_GetError test IsOpen first and leave an unopened SDL
 * alone.
 */
#include "platform/sdl/SdlLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <SDL.h>

namespace vexa::sdl {

namespace {

// Null until Library() first runs. IsOpen and OpenError look through this pointer because calling
// Library() would itself build the library object. It points at a function-local static, so
// nothing has to free it.
SharedLibrary* opened = nullptr;

SharedLibrary& Library() {
    static SharedLibrary library("libSDL2-2.0.so.0");
    // Each call stores the same address, so repeating it changes nothing.
    opened = &library;
    return library;
}

// Points `function` at SDL's own on its first call; false when SDL or the function is missing.
template <typename F>
bool Resolve(F& function, const char* name) {
    // Once the pointer is set, the test stops at `function` and later calls never reach the
    // library object. While it is null, each call asks Bind again.
    return function || Library().Bind(function, name);
}

} // namespace

// Both tests are needed: the library object can exist and still report that it is not open, as
// when SDL is not installed.
bool IsOpen() { return opened && opened->IsOpen(); }

const std::string& OpenError() {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return opened ? opened->Error() : none;
}

} // namespace vexa::sdl

// Each function of SDL the game calls, with SDL's own declaration (from SDL.h), forwarding to the
// library's. `failed` is what SDL returns for a failure of that function.
#define VEXA_SDL_FORWARD(returns, name, params, args, failed)    \
    extern "C" returns name params {                             \
        static decltype(&::name) function = nullptr;             \
        if (!vexa::sdl::Resolve(function, #name)) return failed; \
        return function args;                                    \
    }
// With no value to return, a call that cannot be resolved does nothing. Output parameters then
// keep what the caller put in them: after a failed SDL_GetWindowSize, `w` and `h` are unchanged,
// so callers should set them beforehand.
#define VEXA_SDL_FORWARD_VOID(name, params, args)               \
    extern "C" void name params {                               \
        static decltype(&::name) function = nullptr;            \
        if (vexa::sdl::Resolve(function, #name)) function args; \
    }

// Asked before anything opened SDL, these answer for an SDL that has done nothing yet, without
// opening it: no subsystem is running, none to quit, no error.
extern "C" Uint32 SDL_WasInit(Uint32 flags) {
    // decltype reads only the type of SDL.h's declaration and does not call or bind anything, so
    // the pointer's signature follows the header.
    static decltype(&::SDL_WasInit) function = nullptr;
    // IsOpen has to come first: Resolve would call Library() and open SDL just to answer a query.
    if (!vexa::sdl::IsOpen() || !vexa::sdl::Resolve(function, "SDL_WasInit")) return 0;
    return function(flags);
}
extern "C" void SDL_QuitSubSystem(Uint32 flags) {
    static decltype(&::SDL_QuitSubSystem) function = nullptr;
    // While SDL is not open, no subsystem can have been started through these wrappers, so
    // skipping the call leaves nothing running.
    if (vexa::sdl::IsOpen() && vexa::sdl::Resolve(function, "SDL_QuitSubSystem")) function(flags);
}
extern "C" const char* SDL_GetError(void) {
    static decltype(&::SDL_GetError) function = nullptr;
    // The returned pointer belongs to a string kept by the library object or by OpenError's
    // static, so it outlives this call and the caller must not free it. Before the first attempt
    // to open SDL the text is empty; after a failed one it is the library object's error.
    if (!vexa::sdl::IsOpen() || !vexa::sdl::Resolve(function, "SDL_GetError")) return vexa::sdl::OpenError().c_str();
    return function();
}

// Start-up, hints, timing.
VEXA_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
VEXA_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
VEXA_SDL_FORWARD(Uint64, SDL_GetPerformanceCounter, (void), (), 0)
VEXA_SDL_FORWARD(Uint64, SDL_GetPerformanceFrequency, (void), (), 1)
VEXA_SDL_FORWARD_VOID(SDL_Delay, (Uint32 ms), (ms))
VEXA_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event), 0)

// The window and its GL context.
VEXA_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                 (title, x, y, w, h, flags), nullptr)
VEXA_SDL_FORWARD_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
VEXA_SDL_FORWARD_VOID(SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))
VEXA_SDL_FORWARD_VOID(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
VEXA_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
VEXA_SDL_FORWARD_VOID(SDL_GL_DeleteContext, (SDL_GLContext context), (context))
VEXA_SDL_FORWARD_VOID(SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
VEXA_SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1)
VEXA_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
VEXA_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
VEXA_SDL_FORWARD_VOID(SDL_GL_SwapWindow, (SDL_Window * window), (window))

// Sound: decoding and converting clips, the driver's name.
VEXA_SDL_FORWARD(int, SDL_BuildAudioCVT,
                 (SDL_AudioCVT * cvt, SDL_AudioFormat srcFormat, Uint8 srcChannels, int srcRate,
                  SDL_AudioFormat dstFormat, Uint8 dstChannels, int dstRate),
                 (cvt, srcFormat, srcChannels, srcRate, dstFormat, dstChannels, dstRate), -1)
VEXA_SDL_FORWARD(int, SDL_ConvertAudio, (SDL_AudioCVT * cvt), (cvt), -1)
VEXA_SDL_FORWARD(SDL_AudioSpec*, SDL_LoadWAV_RW,
                 (SDL_RWops * src, int freesrc, SDL_AudioSpec* spec, Uint8** audioBuf, Uint32* audioLen),
                 (src, freesrc, spec, audioBuf, audioLen), nullptr)
VEXA_SDL_FORWARD_VOID(SDL_FreeWAV, (Uint8 * audioBuf), (audioBuf))
VEXA_SDL_FORWARD(SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size), nullptr)
VEXA_SDL_FORWARD(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)

// Controllers and haptic devices.
VEXA_SDL_FORWARD(int, SDL_NumJoysticks, (void), (), -1)
VEXA_SDL_FORWARD(SDL_bool, SDL_IsGameController, (int joystickIndex), (joystickIndex), SDL_FALSE)
VEXA_SDL_FORWARD(SDL_GameController*, SDL_GameControllerOpen, (int joystickIndex), (joystickIndex), nullptr)
VEXA_SDL_FORWARD_VOID(SDL_GameControllerClose, (SDL_GameController * controller), (controller))
VEXA_SDL_FORWARD(const char*, SDL_GameControllerName, (SDL_GameController * controller), (controller), nullptr)
VEXA_SDL_FORWARD(SDL_bool, SDL_GameControllerHasRumble, (SDL_GameController * controller), (controller), SDL_FALSE)
VEXA_SDL_FORWARD(int, SDL_GameControllerRumble,
                 (SDL_GameController * controller, Uint16 lowFrequency, Uint16 highFrequency, Uint32 milliseconds),
                 (controller, lowFrequency, highFrequency, milliseconds), -1)
VEXA_SDL_FORWARD(int, SDL_NumHaptics, (void), (), -1)
VEXA_SDL_FORWARD(SDL_Haptic*, SDL_HapticOpen, (int deviceIndex), (deviceIndex), nullptr)
VEXA_SDL_FORWARD_VOID(SDL_HapticClose, (SDL_Haptic * haptic), (haptic))
VEXA_SDL_FORWARD(const char*, SDL_HapticName, (int deviceIndex), (deviceIndex), nullptr)
VEXA_SDL_FORWARD(int, SDL_HapticRumbleSupported, (SDL_Haptic * haptic), (haptic), -1)
VEXA_SDL_FORWARD(int, SDL_HapticRumbleInit, (SDL_Haptic * haptic), (haptic), -1)
VEXA_SDL_FORWARD(int, SDL_HapticRumblePlay, (SDL_Haptic * haptic, float strength, Uint32 length),
                 (haptic, strength, length), -1)
