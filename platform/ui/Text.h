#pragma once

#include "platform/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace vexa {

class Font;

// Where a block of text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A text widget: UTF-8 text in one font, size and colour, aligned in its rectangle and wrapped at
// its width. One draw per text block (all glyphs share the font's atlas).
class Text final : public Graphic {
public:
    Text();

    std::string text;
    std::shared_ptr<Font> font; // empty: the shipped default font
    float fontSize = 40;        // canvas units, roughly the height of a line without spacing
    float lineSpacing = 1;      // multiple of the font's line height
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // Truncate drops the lines that do not fit wholly inside the rectangle.
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    // A drop shadow under the letters (off while its alpha is 0), so light text reads on a light
    // scene; offset in canvas units. Fades with the text's own alpha.
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowOffset{4, -4};

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    const Font* ResolvedFont() const;

    // One laid-out line: its characters and where its baseline starts (local units).
    struct Line {
        std::u32string characters;
        std::vector<float> pens; // where each character's box starts (kerning included)
        float x = 0;
        float baseline = 0;
        float width = 0;
    };
    // The lines as the text would draw now in its rectangle.
    const std::vector<Line>& Layout() const;
    // The width the text needs on one line per paragraph, and the height of all its lines.
    float PreferredWidth() const;
    float PreferredHeight() const;

    void Populate(UiBatch& batch) const override;

private:
    bool CacheMatches(const Font* f, float width, float height) const;
    struct CacheKey {
        std::string text;
        const Font* font = nullptr;
        float fontSize = 0, lineSpacing = 0, width = 0, height = 0;
        TextAnchor alignment{};
        HorizontalWrapMode horizontal{};
        VerticalWrapMode vertical{};
        friend bool operator==(const CacheKey&, const CacheKey&) = default;
    };
    mutable CacheKey cacheKey;
    mutable std::vector<Line> lines;
    mutable bool cached = false;
};

} // namespace vexa
