#pragma once

// The interface palette as it reaches a screenshot: the colours the panels are drawn in, for tests
// that look for a panel's pieces by colour.
namespace vexa {

struct Rgb {
    int r, g, b;
};
inline constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kInk{0x1B, 0x24, 0x40};
inline constexpr Rgb kInkSoft{0x2C, 0x3A, 0x5E};
inline constexpr Rgb kGold{0xFF, 0xC8, 0x3D};
inline constexpr Rgb kGreen{0x35, 0xC7, 0x6F};
inline constexpr Rgb kBlue{0x3A, 0xA7, 0xF0};
inline constexpr Rgb kPurple{0x8C, 0x6C, 0xF2};
inline constexpr Rgb kOrange{0xFF, 0x8A, 0x3D};
inline constexpr Rgb kRed{0xEF, 0x53, 0x50};
inline constexpr Rgb kGrey{0x8A, 0x96, 0xB5};
inline constexpr Rgb kPink{0xFF, 0x6F, 0xB5};

} // namespace vexa
