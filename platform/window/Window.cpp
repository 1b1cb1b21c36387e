#include "platform/window/Window.h"

#include "platform/core/Log.h"
#include "platform/window/GlDialect.h"
#include "platform/window/Screen.h"

#define GL_GLEXT_PROTOTYPES // NOLINT(readability-identifier-naming): the GL header's own switch
#include <GL/glcorearb.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>
#define VEXA_KEEP_GL_DRIVER 1
#endif

namespace vexa {
namespace {
// Does not own: the caller of Open holds the window, and destroying it resets this.
Window* current = nullptr;
unsigned contextGeneration = 0;
std::string lastError;

// The GL driver (libEGL/libGL, Mesa's DRI driver with LLVM inside) stays loaded until the process
// ends once a context has been made: a later window (a test, a screenshot) does not load it again,
// and the leak checker at exit can still name the driver's own allocations.
void KeepGlDriverLoaded() {
#ifdef VEXA_KEEP_GL_DRIVER
    static bool kept = false;
    if (kept) return;
    kept = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (!name || !name[0]) return 0;
            for (const char* part : {"/dri/", "libEGL", "libGL", "libglapi", "libgallium", "libLLVM"}) {
                if (!std::strstr(name, part)) continue;
                // Takes a reference that is never given back: the library can no longer be unloaded.
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                break;
            }
            return 0;
        },
        nullptr);
#endif
}

std::unique_ptr<Window> Fail(const std::string& what) {
    lastError = what + ": " + SDL_GetError();
    Log::Error("window: " + lastError);
    return nullptr;
}
} // namespace

const std::string& Window::LastError() { return lastError; }
Window* Window::Current() { return current; }
unsigned Window::ContextGeneration() { return contextGeneration; }

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (current) {
        lastError = "a window is already open";
        Log::Error("window: " + lastError);
        return nullptr;
    }
    const auto openStart = std::chrono::steady_clock::now();
    if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    // Mesa's slow reference rasteriser draws different pixels; headless pictures must match a
    // windowed run on this machine's llvmpipe.
    if (offscreen) setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    // Touches arrive as fingers and also as synthetic mouse events; the input system drops the
    // synthetic ones. Mouse clicks must not come back as fingers.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail("SDL video init failed");

    GlDialect::RequestContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* sdl = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags);
    if (!sdl) {
        auto failed = Fail("cannot create the window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return failed;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    if (!context) {
        auto failed = Fail(std::string("cannot create an ") + GlDialect::ContextName() + " context");
        SDL_DestroyWindow(sdl);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return failed;
    }
    SDL_GL_MakeCurrent(sdl, context);
    KeepGlDriverLoaded();

    std::unique_ptr<Window> window(new Window());
    window->sdlWindow = sdl;
    window->glContext = context;
    window->offscreen = offscreen;
    window->vsyncOn = !offscreen && options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (offscreen || !options.vsync) SDL_GL_SetSwapInterval(0);
    if (const auto* name = glGetString(GL_RENDERER)) window->rendererName = reinterpret_cast<const char*>(name);
    ++contextGeneration;
    current = window.get();
    window->RefreshSize();
    window->lastFrameCounter = SDL_GetPerformanceCounter();
    const double openMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - openStart).count();
    char took[48];
    std::snprintf(took, sizeof took, ", window and context in %.1f ms", openMs);
    Log::Info("window: " + std::to_string(window->width) + "x" + std::to_string(window->height) +
              (offscreen ? " offscreen" : "") + ", GL renderer " + window->rendererName + took);
    return window;
}

Window::~Window() {
    if (current == this) current = nullptr;
    // Undone in reverse order of creation; the final call balances the one SDL_InitSubSystem in
    // Open.
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext));
    SDL_DestroyWindow(static_cast<SDL_Window*>(sdlWindow));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(sdlWindow)); }

// Sleeps for most of the remaining time and spins for the rest, as SDL_Delay may overrun. With
// 1,000,000 ticks a second and 60 fps a frame has 16,666 ticks; after 10,000 of them 6,666 remain,
// so waitMs is 6, it sleeps 5 ms and spins to the deadline.
void Window::PaceFrame(int targetFps) {
    if (offscreen || vsyncOn || targetFps <= 0) return;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 frameTicks = frequency / static_cast<Uint64>(targetFps);
    const Uint64 deadline = lastFrameCounter + frameTicks;
    Uint64 now = SDL_GetPerformanceCounter();
    if (now < deadline) {
        const Uint64 waitMs = (deadline - now) * 1000 / frequency;
        if (waitMs > 1) SDL_Delay(static_cast<Uint32>(waitMs - 1));
        while ((now = SDL_GetPerformanceCounter()) < deadline) {}
        // Counts from the deadline, not from now, so small overshoots do not add up over many
        // frames.
        lastFrameCounter = deadline;
    } else {
        // Late: start the next frame's budget from now rather than trying to catch up.
        lastFrameCounter = now;
    }
}

void Window::RefreshSize() {
    auto* sdl = static_cast<SDL_Window*>(sdlWindow);
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(sdl, &pointsW, &pointsH);
    // On a high-density display this exceeds the size in points: 1080 pixels over 540 points gives
    // a ratio of 2.
    SDL_GL_GetDrawableSize(sdl, &width, &height);
    if (width <= 0 || height <= 0) {
        width = pointsW;
        height = pointsH;
    }
    pixelsPerPointX = pointsW > 0 ? static_cast<float>(width) / static_cast<float>(pointsW) : 1.0f;
    pixelsPerPointY = pointsH > 0 ? static_cast<float>(height) / static_cast<float>(pointsH) : 1.0f;
    // This also resets the safe area to the full picture, so a narrower one must be set again
    // afterwards.
    Screen::SetSize(width, height);
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(static_cast<SDL_Window*>(sdlWindow), title.c_str());
}

} // namespace vexa
