/*
 * Runs the whole game inside the call, so `finished` has run on return.
 */
#include "platform/window/FrameLoop.h"

namespace vexa {

void FrameLoop::Run(std::function<bool()> frame, std::function<void()> finished) {
    while (frame()) {}
    finished();
}

bool FrameLoop::ReturnsEarly() { return false; }

} // namespace vexa
