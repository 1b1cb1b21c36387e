#pragma once

#include "platform/core/Rect.h"

namespace vexa {

// The size of the game's picture in pixels and the part of it that no notch or rounded corner
// covers. The window keeps these up to date; headless runs and tests may set them.
class Screen {
public:
    static int Width();
    static int Height();
    // The safe area in pixels, origin bottom-left; the whole screen on desktop.
    static Rect SafeArea();
    // Also resets the safe area to the whole screen, less the simulated top inset.
    static void SetSize(int width, int height);
    // Simulates a notch: the safe area ends `pixels` below the top edge, now and after every
    // resize (0: none).
    static void SetTopInset(int pixels);
    static void SetSafeArea(const Rect& area);
};

} // namespace vexa
