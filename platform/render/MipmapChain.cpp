#include "platform/render/MipmapChain.h"

#include "platform/core/Assert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vexa {
namespace {

// Where a pixel of the smaller level samples the larger one along one side: the first of the two
// texels it blends (the second is the next one, held at the edge) and the weight of the second,
// in 256ths. The position is worked out in single precision and rounded to the nearest 256th.
struct Tap {
    int first;
    int second;
    int weight;
};

std::vector<Tap> Taps(int smaller, int larger) {
    std::vector<Tap> taps(static_cast<std::size_t>(smaller));
    for (int i = 0; i < smaller; ++i) {
        const float centre = (static_cast<float>(i) + 0.5f) / static_cast<float>(smaller);
        const long fixed = std::lrint(centre * static_cast<float>(larger) * 256.0f) - 128;
        const int first = static_cast<int>(fixed >> 8);
        taps[static_cast<std::size_t>(i)] = {std::clamp(first, 0, larger - 1), std::clamp(first + 1, 0, larger - 1),
                                             static_cast<int>(fixed & 255)};
    }
    return taps;
}

// a + (b - a) * weight / 256, rounded half up.
int Blend(int a, int b, int weight) { return (a + ((weight * (b - a) + 128) >> 8)) & 255; }

} // namespace

std::vector<std::uint8_t> MipmapChain::Next(std::span<const std::uint8_t> image, int width, int height) {
    if (!VEXA_ASSERT(width > 0 && height > 0 &&
                         image.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                     "a mipmap level needs width*height RGBA pixels"))
        return {};
    const int w = NextSize(width), h = NextSize(height);
    const std::vector<Tap> across = Taps(w, width), down = Taps(h, height);
    std::vector<std::uint8_t> level(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    auto texel = [&](int x, int y) {
        return image.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    };
    std::uint8_t* out = level.data();
    for (const Tap& row : down) {
        for (const Tap& column : across) {
            const std::uint8_t* p00 = texel(column.first, row.first);
            const std::uint8_t* p10 = texel(column.second, row.first);
            const std::uint8_t* p01 = texel(column.first, row.second);
            const std::uint8_t* p11 = texel(column.second, row.second);
            for (int c = 0; c < 4; ++c) {
                const int near = Blend(p00[c], p10[c], column.weight);
                const int far = Blend(p01[c], p11[c], column.weight);
                *out++ = static_cast<std::uint8_t>(Blend(near, far, row.weight));
            }
        }
    }
    return level;
}

} // namespace vexa
