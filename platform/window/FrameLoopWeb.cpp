#include "platform/window/FrameLoop.h"

#include <emscripten.h>

// The JavaScript written inline below reaches the compiler as C++ tokens, where its `$` reads as a
// letter of an identifier.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

#include <memory>

namespace vexa {
namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> finished;
    bool firstFrameDone = false;
};

void Step(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    const double started = emscripten_get_now();
    const bool more = loop->frame();
    // Frames drawn, and the time the game's own frames took (the budget script compares it with
    // the time between frames, which also holds the browser's drawing).
    // JavaScript, which the C++ formatter would break:
    // clang-format off
    EM_ASM({
        Module.vexaFrames = (Module.vexaFrames || 0) + 1;
        Module.vexaFrameWorkMs = (Module.vexaFrameWorkMs || 0) + $0;
    }, emscripten_get_now() - started);
    // clang-format on
    if (!loop->firstFrameDone) {
        loop->firstFrameDone = true;
        // The page's first picture: tests and budgets read when it came (ms since navigation).
        // JavaScript, which the C++ formatter would break:
        // clang-format off
        EM_ASM({ Module.vexaFirstFrameMs = performance.now(); });
        // clang-format on
    }
    if (more) return;
    emscripten_cancel_main_loop();
    loop->finished();
    delete loop;
    // The page shows that the game has stopped, and lets the back button leave.
    // JavaScript, which the C++ formatter would break:
    // clang-format off
    EM_ASM({
        Module.vexaStopped = true;
        if (Module.onVexaStop) Module.onVexaStop();
    });
    // clang-format on
}

} // namespace

// The browser owns the loop: the callback runs once per animation frame (the display's rate, so no
// pacing of our own), and main returns with the runtime kept alive.
void FrameLoop::Run(std::function<bool()> frame, std::function<void()> finished) {
    auto* loop = new Loop{std::move(frame), std::move(finished)};
    emscripten_set_main_loop_arg(Step, loop, 0, 0);
}

bool FrameLoop::ReturnsEarly() { return true; }

} // namespace vexa
