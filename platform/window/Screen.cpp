/*
 * Holds the picture size and safe area as process-wide values, 540 by 960 until set.
 */
#include "platform/window/Screen.h"

namespace vexa {
namespace {
int screenWidth = 540;
int screenHeight = 960;
Rect safeArea{0, 0, 540, 960};
} // namespace

int Screen::Width() { return screenWidth; }
int Screen::Height() { return screenHeight; }
Rect Screen::SafeArea() { return safeArea; }

void Screen::SetSize(int width, int height) {
    // Kept at 1 or more, so dividing by a size cannot divide by zero.
    screenWidth = width > 0 ? width : 1;
    screenHeight = height > 0 ? height : 1;
    safeArea = {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
}

void Screen::SetSafeArea(const Rect& area) { safeArea = area; }

} // namespace vexa
