/*
 * Loads TrueType data through stb_truetype, measures text with it, and bakes glyph atlases on
 * demand. FromMemory is where each font is built: Load reads a file into it and Default goes
 * through Load. Metrics are scaled straight from the font's own units, while AtlasFor picks a
 * fixed pixel size, bakes it on first use and keeps it in the font. DecodeUtf8 stands apart and
 * turns text into the code points that the font's calls take.
 */
#include "platform/ui/Font.h"

#include "platform/core/FileBytes.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"

#define STBTT_STATIC                // NOLINT(readability-identifier-naming): the library's own switch
#define STB_TRUETYPE_IMPLEMENTATION // NOLINT(readability-identifier-naming): the library's own switch
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <map>

namespace vexa {

namespace {

// Atlas sizes in pixels; text larger than the largest is scaled up from it.
constexpr std::array<int, 10> kAtlasSizes{12, 16, 20, 24, 32, 40, 48, 64, 96, 128};

// Code points every atlas holds beyond Latin-1.
constexpr std::array<char32_t, 14> kExtraCodePoints{0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                                    0x2026, 0x20AC, 0x2122, 0x2190, 0x2192, 0x2605, 0xFFFD};

// Whether every glyph of `range` finds room in an atlas of this size: the packer's own test, run
// on the glyphs' boxes without drawing any. The packer is deterministic, so the atlas drawn at
// the first size that passes is the one that drawing at every size until one fits would give.
bool GlyphsFit(const stbtt_fontinfo& info, stbtt_pack_range& range, int width, int height) {
    // A null pixel buffer is enough here, since only rectangles are placed; the padding of 1 has
    // to match the one Bake packs with, or the two could disagree on what fits.
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, nullptr, width, height, 0, 1, nullptr)) return false;
    std::vector<stbrp_rect> boxes(static_cast<std::size_t>(range.num_chars));
    const int count = stbtt_PackFontRangesGatherRects(&pack, &info, &range, 1, boxes.data());
    stbtt_PackFontRangesPackRects(&pack, boxes.data(), count);
    stbtt_PackEnd(&pack);
    return std::all_of(boxes.begin(), boxes.begin() + count, [](const stbrp_rect& box) { return box.was_packed != 0; });
}

} // namespace

struct Font::Impl {
    // The info below points into these bytes, so they must stay unchanged for as long as the font
    // is in use.
    std::vector<std::uint8_t> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Mutable so that the const AtlasFor can fill it, keyed by pixel size.
    mutable std::map<int, std::unique_ptr<FontAtlas>> atlases;

    float Scale(float size) const { return stbtt_ScaleForPixelHeight(&info, size); }
    std::unique_ptr<FontAtlas> Bake(int pixelSize) const;
};

// Collects the code points, finds the first atlas size that holds them all, then draws into it. If
// no size works, the result has no glyphs and no texture, but is never null.
std::unique_ptr<FontAtlas> Font::Impl::Bake(int pixelSize) const {
    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = pixelSize;
    std::vector<int> codePoints;
    for (int c = 32; c < 127; ++c) codePoints.push_back(c);
    for (int c = 160; c < 256; ++c) codePoints.push_back(c);
    for (char32_t c : kExtraCodePoints) {
        // Glyph index 0 means the font lacks the character; such extras are left out of the atlas.
        if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0) codePoints.push_back(static_cast<int>(c));
    }
    std::vector<stbtt_packedchar> packed(codePoints.size());
    stbtt_pack_range range{};
    // A positive size is taken as pixel height, the same measure Scale uses, so baked glyphs and
    // text metrics agree.
    range.font_size = static_cast<float>(pixelSize);
    range.array_of_unicode_codepoints = codePoints.data();
    range.num_chars = static_cast<int>(codePoints.size());
    range.chardata_for_range = packed.data();

    std::vector<std::uint8_t> pixels;
    for (int side = 128; side <= 4096; side *= 2) {
        atlas->width = side;
        // From 512 on the height is half the width: the sizes run 128x128, 256x256, 512x256,
        // 1024x512 and so on up to 4096x2048.
        atlas->height = side / (side >= 512 ? 2 : 1);
        if (!GlyphsFit(info, range, atlas->width, atlas->height)) continue;
        // Allocated only once the glyphs are known to fit, so sizes that are too small cost no
        // bitmap.
        pixels.assign(static_cast<std::size_t>(atlas->width) * static_cast<std::size_t>(atlas->height), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, pixels.data(), atlas->width, atlas->height, 0, 1, nullptr)) break;
        int ok = stbtt_PackFontRanges(&pack, data.data(), 0, &range, 1);
        stbtt_PackEnd(&pack);
        if (ok) {
            for (std::size_t i = 0; i < codePoints.size(); ++i) {
                // The packer fills `packed` in the order of codePoints, so one index serves both.
                const stbtt_packedchar& p = packed[i];
                atlas->glyphs[static_cast<char32_t>(codePoints[i])] = AtlasGlyph{static_cast<float>(p.x0),
                                                                                 static_cast<float>(p.y0),
                                                                                 static_cast<float>(p.x1),
                                                                                 static_cast<float>(p.y1),
                                                                                 p.xoff,
                                                                                 p.yoff,
                                                                                 p.xoff2,
                                                                                 p.yoff2};
            }
            atlas->texture = Texture::FromR8(atlas->width, atlas->height, std::move(pixels));
            atlas->texture->name = "font atlas " + std::to_string(pixelSize);
            return atlas;
        }
    }
    Log::Error("font: could not pack an atlas of " + std::to_string(pixelSize) + " px");
    atlas->glyphs.clear();
    return atlas;
}

Font::~Font() = default;

std::shared_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> data, std::string name) {
    auto impl = std::make_unique<Impl>();
    // Moved into place before stbtt_InitFont, which keeps a pointer to the bytes it is given.
    impl->data = std::move(data);
    // Empty data gets -1, the value stb returns for an unusable font, so both fail in the check
    // below.
    int offset = impl->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        Log::Error("font: " + name + " is not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Font> font(new Font());
    font->impl = std::move(impl);
    font->name = std::move(name);
    return font;
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    auto bytes = FileBytes::Read(file);
    if (!bytes) {
        Log::Error("font: cannot open " + file.string());
        return nullptr;
    }
    return FromMemory(std::move(*bytes), file.string());
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        // Set before loading, so a failed load is not repeated: later calls return the same null.
        // The assets directory is likewise settled by the first call.
        tried = true;
        std::filesystem::path assets = VEXA_DEFAULT_ASSETS;
        if (Engine::Exists() && !Engine::Get().Options().assetsDir.empty()) assets = Engine::Get().Options().assetsDir;
        font = Load(assets / "Fonts" / "DejaVuSans.ttf");
    }
    return font;
}

float Font::Ascent(float size) const { return static_cast<float>(impl->ascent) * impl->Scale(size); }
float Font::Descent(float size) const { return static_cast<float>(impl->descent) * impl->Scale(size); }
float Font::LineHeight(float size) const {
    // Descent is negative, so subtracting it adds. With ascent 1900, descent -500 and line gap
    // 100, size 24 scales by 24 / 2400 = 0.01 and the line height is 25.
    return static_cast<float>(impl->ascent - impl->descent + impl->lineGap) * impl->Scale(size);
}

float Font::Advance(char32_t c, char32_t before, float size) const {
    int advance = 0, bearing = 0;
    // A character the font lacks gives glyph 0, and its advance is that of the font's
    // missing-glyph shape.
    int glyph = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(c));
    stbtt_GetGlyphHMetrics(&impl->info, glyph, &advance, &bearing);
    int kern = 0;
    if (before != 0) {
        kern =
            stbtt_GetGlyphKernAdvance(&impl->info, stbtt_FindGlyphIndex(&impl->info, static_cast<int>(before)), glyph);
    }
    // Advance and kerning are both in font units, so they are summed before the one scaling.
    return static_cast<float>(advance + kern) * impl->Scale(size);
}

bool Font::HasGlyph(char32_t c) const { return stbtt_FindGlyphIndex(&impl->info, static_cast<int>(c)) != 0; }

const FontAtlas& Font::AtlasFor(float screenPixels) const {
    int size = kAtlasSizes.back();
    for (int candidate : kAtlasSizes) {
        // The 5% slack accepts slight enlargement: 21 px needs 19.95 and takes the 20 atlas, while
        // 22 px needs 20.9 and takes 24. At 200 px nothing matches and 128 stays.
        if (static_cast<float>(candidate) >= screenPixels * 0.95f) {
            size = candidate;
            break;
        }
    }
    auto& slot = impl->atlases[size];
    // A failed bake is stored as well, so it is not tried again for that size. Adding other sizes
    // does not move the atlas, so references handed out earlier stay valid.
    if (!slot) slot = impl->Bake(size);
    return *slot;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each pass consumes at least one byte and adds one code point, so the byte count is an upper
    // bound.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length; 0 marks a byte that cannot start a character,
        // such as a stray continuation byte.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask drops the length bits: 0x1F, 0x0F and 0x07 for two, three and four bytes. E2 82
        // AC starts as 2, becomes 0x82, then 0x20AC.
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(valid ? c : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so E2 41 42 gives U+FFFD, then A and
        // B.
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

} // namespace vexa
