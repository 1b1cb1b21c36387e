#pragma once

#include <functional>

namespace vexa {

// Who drives the frames. On the desktop the game does, in a plain loop; in the browser the page
// does (a frame per animation frame) and Run returns at once, before the first frame: whatever
// `frame` and `finished` use must then outlive the caller.
class FrameLoop {
public:
    // Calls `frame` until it returns false, then `finished` once.
    static void Run(std::function<bool()> frame, std::function<void()> finished);
    // True where Run returns before the last frame (the browser).
    static bool ReturnsEarly();
};

} // namespace vexa
