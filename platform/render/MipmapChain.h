#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vexa {

// The smaller copies of an RGBA8 picture, made on the CPU. Each level is half the one before
// (rounded down, at least 1) and each of its pixels is the bilinear sample of the level before at
// the pixel's centre, with 8-bit weights rounded to nearest and each blend rounded as llvmpipe's
// blit rounds it: the levels are byte for byte what glGenerateMipmap makes there, without the
// driver's blit pipeline, whose programs it compiles at the first mipmapped picture (about 90 ms
// for square pictures and as much again for the first whose sides are not powers of two).
class MipmapChain {
public:
    // The level after `image` (width × height RGBA8, rows as GL holds them, bottom row first: on a
    // side of odd length the sample positions are not symmetric, and GL counts them from the
    // bottom-left corner).
    static std::vector<std::uint8_t> Next(std::span<const std::uint8_t> image, int width, int height);
    // The size of the level after one of `size` along one side.
    static int NextSize(int size) { return size > 1 ? size / 2 : 1; }
};

} // namespace vexa
