/*
 * Turns a UTF-8 string into positioned glyph quads in two stages. Layout decodes the string,
 * splits it at newlines, wraps each paragraph and places lines and characters in local units,
 * keeping the result until one of its inputs changes. Populate draws from that result: it asks for
 * a glyph atlas that suits the size on screen and scales the atlas's pixel measures back to local
 * units. A change of scale alone therefore needs no new layout.
 */
#include "platform/ui/Text.h"

#include "platform/scene/FieldInfo.h"

#include "platform/render/Texture.h"
#include "platform/render/UiBatch.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace vexa {

namespace {

float LineWidth(const Font& font, const std::u32string& line, float size) {
    float width = 0;
    // Zero stands for no character before, so the first one on a line is not kerned. Wrap and
    // Layout start their lines the same way, which keeps their widths in agreement.
    char32_t before = 0;
    for (char32_t c : line) {
        width += font.Advance(c, before, size);
        before = c;
    }
    return width;
}

std::u32string TrimEnd(std::u32string s) {
    while (!s.empty() && s.back() == U' ') s.pop_back();
    return s;
}

// Greedy word wrap: a line breaks at the last space that keeps it inside `width`; a word longer
// than a whole line breaks between characters.
void Wrap(const Font& font, const std::u32string& paragraph, float size, float width, bool wrap,
          std::vector<std::u32string>& out) {
    // Without wrapping the paragraph stays one line, however wide.
    if (!wrap) {
        out.push_back(paragraph);
        return;
    }
    std::u32string line;
    float lineWidth = 0;
    std::size_t i = 0;
    // Each pass takes one word and then the spaces behind it.
    while (i < paragraph.size()) {
        std::size_t end = i;
        while (end < paragraph.size() && paragraph[end] != U' ') ++end;
        std::u32string word = paragraph.substr(i, end - i);
        float wordWidth = LineWidth(font, word, size);
        // The space before this word is not in the line yet; at the start of a line there is none.
        float spaceWidth = line.empty() ? 0 : font.Advance(U' ', line.back(), size);
        // At width 100, a line of 60 with a space of 10 and a word of 40 would reach 110, so the
        // word starts a new line and the space is dropped.
        if (!line.empty() && lineWidth + spaceWidth + wordWidth > width) {
            out.push_back(TrimEnd(line));
            line.clear();
            lineWidth = 0;
            spaceWidth = 0;
        }
        // A word wider than the line gets here only once the line before it has been put out. Its
        // last piece stays in `line`, so the next word can follow on the same line.
        if (line.empty() && wordWidth > width) {
            for (char32_t c : word) {
                float w = font.Advance(c, line.empty() ? 0 : line.back(), size);
                // A character that is too wide by itself still gets a line; without the empty test
                // a blank line would come out before it.
                if (!line.empty() && lineWidth + w > width) {
                    out.push_back(line);
                    line.clear();
                    lineWidth = 0;
                    // Measured again because the character now starts a line and has no neighbour
                    // to kern with.
                    w = font.Advance(c, 0, size);
                }
                line.push_back(c);
                lineWidth += w;
            }
        } else {
            if (!line.empty()) line.push_back(U' ');
            line += word;
            lineWidth += spaceWidth + wordWidth;
        }
        i = end;
        // Runs of spaces are kept inside a line.
        while (i < paragraph.size() && paragraph[i] == U' ') {
            // A run of n spaces adds n - 1 here, and the last one is added in front of the next
            // word. In "a  b" one space comes from each place.
            if (i + 1 < paragraph.size() && paragraph[i + 1] == U' ') {
                line.push_back(U' ');
                lineWidth += font.Advance(U' ', 0, size);
            }
            ++i;
        }
    }
    // Runs for an empty paragraph too, so a blank line keeps its height and the caller has at
    // least one line.
    out.push_back(line);
}

} // namespace

Text::Text() { raycastTarget = true; }

const Font* Text::ResolvedFont() const {
    if (font) return font.get();
    // Fetched once, on first need, and shared by the texts that have no font of their own.
    static std::shared_ptr<Font> fallback = Font::Default();
    return fallback.get();
}

// Colours and shadow are not compared because they don't move characters. A new field that affects
// placement must be added both here and to CacheKey. The string comes last, so cheaper differences
// are found first.
bool Text::CacheMatches(const Font* f, float width, float height) const {
    const CacheKey& k = cacheKey;
    return cached && k.font == f && k.fontSize == fontSize && k.lineSpacing == lineSpacing && k.width == width &&
           k.height == height && k.alignment == alignment && k.horizontal == horizontalOverflow &&
           k.vertical == verticalOverflow && k.text == text;
}

// The returned reference points at the cache: a later call with changed inputs replaces its
// contents, so don't hold on to it across changes.
const std::vector<Text::Line>& Text::Layout() const {
    const Font* f = ResolvedFont();
    Rect rect = GetRectTransform().GetRect();
    if (CacheMatches(f, rect.width, rect.height)) return lines;
    cacheKey = CacheKey{text,        f,         fontSize,           lineSpacing,     rect.width,
                        rect.height, alignment, horizontalOverflow, verticalOverflow};
    // Set before the early return, so an empty result is cached as well.
    cached = true;
    lines.clear();
    if (!f || text.empty()) return lines;

    std::vector<std::u32string> raw;
    std::u32string all = DecodeUtf8(text);
    std::size_t start = 0;
    while (true) {
        std::size_t end = all.find(U'\n', start);
        std::u32string paragraph = all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        // Lines ending in "\r\n" leave a carriage return after the split at the newline.
        if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.pop_back();
        Wrap(*f, paragraph, fontSize, rect.width, horizontalOverflow == HorizontalWrapMode::Wrap, raw);
        if (end == std::u32string::npos) break;
        start = end + 1;
    }

    float lineHeight = f->LineHeight(fontSize) * lineSpacing;
    float ascent = f->Ascent(fontSize);
    // Descent is negative, below the baseline. Three lines with line height 50, ascent 40 and
    // descent -10 take 2 * 50 + 40 + 10 = 150.
    float blockHeight = lineHeight * static_cast<float>(raw.size() - 1) + ascent - f->Descent(fontSize);
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, which gives row
    // 1 and column 2. Reordering the enum would break the alignment.
    int row = static_cast<int>(alignment) / 3;
    int column = static_cast<int>(alignment) % 3;
    float top = rect.y + rect.height;
    // Local y points up. In a rectangle from -100 to 100, a block 150 high gets its top at 75 and
    // its bottom at -75.
    if (row == 1) top = rect.y + (rect.height + blockHeight) * 0.5f;
    if (row == 2) top = rect.y + blockHeight;

    float baseline = top - ascent;
    for (const auto& chars : raw) {
        // Half a unit of slack keeps a line that only just crosses the lower edge.
        bool fits = baseline + f->Descent(fontSize) >= rect.y - 0.5f;
        if (verticalOverflow == VerticalWrapMode::Truncate && !fits) break;
        Line line;
        line.characters = chars;
        line.width = LineWidth(*f, chars, fontSize);
        line.baseline = baseline;
        line.x = column == 0   ? rect.x
                 : column == 1 ? rect.x + (rect.width - line.width) * 0.5f
                               : rect.x + rect.width - line.width;
        float pen = line.x;
        char32_t before = 0;
        line.pens.reserve(chars.size());
        for (char32_t c : chars) {
            // If a character advances 20 alone but 18 after its neighbour, with the pen at 100 its
            // box starts at 98 and the next pen is 118.
            float advance = f->Advance(c, before, fontSize);
            // Kerning pulls this character towards the one before it.
            line.pens.push_back(pen + advance - f->Advance(c, 0, fontSize));
            pen += advance;
            before = c;
        }
        lines.push_back(std::move(line));
        baseline -= lineHeight;
    }
    return lines;
}

float Text::PreferredWidth() const {
    const Font* f = ResolvedFont();
    if (!f) return 0;
    float widest = 0;
    std::u32string all = DecodeUtf8(text);
    std::size_t start = 0;
    // Including the end position lets a trailing empty paragraph be measured; the step past the
    // end then stops the loop.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        widest = std::max(widest, LineWidth(*f, all.substr(start, end - start), fontSize));
        start = end + 1;
    }
    return widest;
}

// Counts the lines Layout keeps, so the result depends on the rectangle's current width and, with
// Truncate, on its height as well.
float Text::PreferredHeight() const {
    const Font* f = ResolvedFont();
    const auto& laid = Layout();
    if (!f || laid.empty()) return 0;
    return f->LineHeight(fontSize) * lineSpacing * static_cast<float>(laid.size() - 1) + f->Ascent(fontSize) -
           f->Descent(fontSize);
}

void Text::Populate(UiBatch& batch) const {
    const Font* f = ResolvedFont();
    if (!f || text.empty() || DrawColor().a <= 0) return;
    const auto& laid = Layout();
    const Transform& t = GetTransform();
    glm::mat4 toScreen = t.LocalToWorldMatrix();
    float pixelsPerUnit = std::abs(t.LossyScale().y);
    if (pixelsPerUnit < 1e-6f) return;
    // A font size of 40 at scale 0.5 asks for 20 pixels. The factor below uses the atlas's own
    // pixelSize, so the two sizes need not match.
    const FontAtlas& atlas = f->AtlasFor(fontSize * pixelsPerUnit);
    if (!atlas.texture) return;
    // Atlas pixels to local units.
    float k = f->Ascent(fontSize) / f->Ascent(static_cast<float>(atlas.pixelSize));
    float invW = 1.0f / static_cast<float>(atlas.width), invH = 1.0f / static_cast<float>(atlas.height);
    Color textColor = DrawColor();
    Color shadow = shadowColor;
    // With both alphas at 0.5 the shadow is drawn at 0.25.
    shadow.a *= textColor.a;
    // The shadow pass first, so the letters cover it; both come from the same atlas (one draw).
    for (int pass = shadow.a > 0 ? 0 : 1; pass < 2; ++pass) {
        Vector2 offset = pass == 0 ? shadowOffset : Vector2{0, 0};
        for (const Line& line : laid) {
            for (std::size_t i = 0; i < line.characters.size(); ++i) {
                char32_t c = line.characters[i];
                // Spaces need no quad; their advance is already in the pens of the characters
                // after them.
                if (c == U' ') continue;
                auto it = atlas.glyphs.find(c);
                // Falls back to the Unicode replacement character. If the atlas lacks that too,
                // nothing is drawn, but the gap stays because the pens are fixed.
                if (it == atlas.glyphs.end()) it = atlas.glyphs.find(0xFFFD);
                if (it == atlas.glyphs.end()) continue;
                const AtlasGlyph& g = it->second;
                float pen = line.pens[i] + offset.x;
                float baseline = line.baseline + offset.y;
                // Glyph offsets run downwards from the baseline while local y runs up, so they are
                // subtracted, and yoff2 gives the lower edge. With k 0.5, a yoff of -30 puts the
                // top 15 units above the baseline.
                UiQuad quad = QuadFor(toScreen, pen + g.xoff * k, baseline - g.yoff2 * k, pen + g.xoff2 * k,
                                      baseline - g.yoff * k);
                quad.color = pass == 0 ? shadow : textColor;
                quad.texture = atlas.texture.get();
                // Atlas rows run top down (v0 is the glyph's top edge); texture v runs bottom up.
                quad.uv = Rect{g.u0 * invW, 1.0f - g.v1 * invH, (g.u1 - g.u0) * invW, (g.v1 - g.v0) * invH};
                batch.DrawQuad(quad);
            }
        }
    }
}

VEXA_REGISTER_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                   LowerCenter, LowerRight);
VEXA_REGISTER_ENUM(HorizontalWrapMode, Wrap, Overflow);
VEXA_REGISTER_ENUM(VerticalWrapMode, Truncate, Overflow);
VEXA_REGISTER_COMPONENT(Text, VEXA_BASE(Graphic), VEXA_FIELD(text), VEXA_FIELD(font), VEXA_FIELD(fontSize),
                        VEXA_FIELD(lineSpacing), VEXA_FIELD(alignment), VEXA_FIELD(horizontalOverflow),
                        VEXA_FIELD(verticalOverflow), VEXA_FIELD(shadowColor), VEXA_FIELD(shadowOffset));

} // namespace vexa
