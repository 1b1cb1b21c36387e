#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vexa {

class Texture;

// One glyph in an atlas: its pixels in the atlas and its box relative to the pen on the baseline
// (y down, atlas pixels at the atlas's size), and how far the pen moves.
struct AtlasGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // atlas pixels
    float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;
};

// A font rendered at one pixel size into a single-channel coverage bitmap (Latin-1 and the usual
// typographic punctuation).
struct FontAtlas {
    int pixelSize = 0;
    int width = 0, height = 0;
    std::unordered_map<char32_t, AtlasGlyph> glyphs;
    std::shared_ptr<Texture> texture; // single channel; pixel rows from the top
};

// A TrueType font: metrics for laying out text at any size, and atlases of its glyphs at a few
// pixel sizes (a text draws from the smallest atlas at least as large as it is on screen, scaled
// down, so it stays sharp at every canvas scale without an atlas per size).
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null (and a log line naming the file) when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);
    static std::shared_ptr<Font> FromMemory(std::vector<std::uint8_t> data, std::string name);
    // The font the game ships (assets/Fonts/DejaVuSans.ttf); loaded once.
    static std::shared_ptr<Font> Default();

    const std::string& Name() const { return name; }

    // Vertical metrics for a font size (canvas units): distance from the baseline up to the
    // highest and down to the lowest glyph (descent is negative), and line advance.
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineHeight(float size) const;
    // Horizontal pen advance of `c`, plus kerning against the previous character `before` (0 for none).
    float Advance(char32_t c, char32_t before, float size) const;
    bool HasGlyph(char32_t c) const;

    // The atlas to draw text that is `screenPixels` high on screen.
    const FontAtlas& AtlasFor(float screenPixels) const;

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string name;
};

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

} // namespace vexa
