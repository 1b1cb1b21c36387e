#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vexa {

struct WindowOptions {
    int width = 540; // pixels; portrait by default
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    // No visible window (SDL's offscreen driver), as headless runs with --screenshot need; the
    // SDL_VIDEODRIVER=offscreen environment variable does the same.
    bool offscreen = false;
    std::string title = "Vexa";
};

// The game's window and its OpenGL 3.3 core context. With SDL_VIDEODRIVER=offscreen (headless
// runs, tests) SDL makes no visible window but the same context, so the same code renders the same
// picture. One window at a time; it makes its context current and keeps Screen's size up to date.
class Window {
public:
    // Empty, with the reason in the developer log and in LastError(), when SDL or GL fails.
    static std::unique_ptr<Window> Open(const WindowOptions& options = {});
    static const std::string& LastError();
    static Window* Current();
    // Changes every time a GL context is made, so GPU objects made in an earlier one are remade.
    static unsigned ContextGeneration();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in pixels.
    int Width() const { return width; }
    int Height() const { return height; }
    bool IsOffscreen() const { return offscreen; }
    // The GL renderer string (e.g. "llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& RendererName() const { return rendererName; }

    void SwapBuffers();
    // Waits out what is left of 1/targetFps since the previous call (when vsync does not already
    // pace the swaps). Offscreen windows never wait: headless runs go as fast as they can.
    void PaceFrame(int targetFps);
    // Re-reads the drawable size after a resize (the input system calls it on SDL's resize event).
    void RefreshSize();
    void SetTitle(const std::string& title);
    // Window coordinates (SDL's mouse positions) to drawable pixels.
    float PixelsPerPointX() const { return pixelsPerPointX; }
    float PixelsPerPointY() const { return pixelsPerPointY; }

private:
    Window() = default;
    void* sdlWindow = nullptr; // SDL_Window*
    void* glContext = nullptr; // SDL_GLContext
    int width = 0;
    int height = 0;
    float pixelsPerPointX = 1;
    float pixelsPerPointY = 1;
    bool offscreen = false;
    bool vsyncOn = false;
    std::uint64_t lastFrameCounter = 0;
    std::string rendererName;
};

} // namespace vexa
