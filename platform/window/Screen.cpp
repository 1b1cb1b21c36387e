/*
 * Holds the picture's size, safe area and inset as shared state; SetSize and SetTopInset both
 * rebuild the safe area, replacing one given to SetSafeArea.
 */
#include "platform/window/Screen.h"

namespace vexa {
namespace {
int screenWidth = 540;
int screenHeight = 960;
Rect safeArea{0, 0, 540, 960};
int topInset = 0;
} // namespace

int Screen::Width() { return screenWidth; }
int Screen::Height() { return screenHeight; }
Rect Screen::SafeArea() { return safeArea; }

void Screen::SetSize(int width, int height) {
    screenWidth = width > 0 ? width : 1;
    screenHeight = height > 0 ? height : 1;
    // An inset that would leave no height counts as none.
    const int inset = topInset < screenHeight ? topInset : 0;
    safeArea = {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight - inset)};
}

void Screen::SetTopInset(int pixels) {
    topInset = pixels > 0 ? pixels : 0;
    SetSize(screenWidth, screenHeight);
}

void Screen::SetSafeArea(const Rect& area) { safeArea = area; }

} // namespace vexa
