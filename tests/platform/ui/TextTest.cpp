/*
 * Checks text from line breaking to drawn quads, then the font's glyph atlases beneath it. The
 * text tests set fields on a component, read the lines Layout returns, and step a frame only where
 * they need the drawn batch. The font tests run without a scene. The last of them rebuilds each
 * atlas with its own private build of stb_truetype, for which the two macros must be defined
 * before the header is included, and compares the outcome with what the font produced.
 */
#include "platform/ui/Text.h"
#include "platform/ui/Font.h"
#include "tests/platform/ui/UiTestScene.h"
#include "tests/support/CaseName.h"

#include "platform/core/FileBytes.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#define STBTT_STATIC                // NOLINT(readability-identifier-naming): the library's own switch
#define STB_TRUETYPE_IMPLEMENTATION // NOLINT(readability-identifier-naming): the library's own switch
#include <stb_truetype.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace vexa::test {
namespace {

class TextTest : public UiTestScene {
protected:
    // Makes its own canvas on each call, so a test calls it once and then changes the returned
    // component.
    Text* MakeText(const std::string& value, float w, float h) {
        SceneObject* canvas = MakeCanvas("Canvas");
        auto* text = MakeRect("Text", canvas, 100, 100, w, h)->AddComponent<Text>();
        text->text = value;
        text->fontSize = 40;
        return text;
    }
    // Ends each line with a bar, the last one included, so two lines read as "one|two|".
    // Characters are cut down to one byte, which suits plain ASCII text only.
    static std::string Joined(const Text& text) {
        std::string out;
        for (const auto& line : text.Layout()) {
            for (char32_t c : line.characters) out.push_back(static_cast<char>(c));
            out.push_back('|');
        }
        return out;
    }
};

TEST_F(TextTest, WrapsAtWordsInsideTheWidth) {
    Text* text = MakeText("the quick brown fox jumps over the lazy dog", 300, 400);
    ASSERT_NE(text->ResolvedFont(), nullptr) << "the shipped font loads";
    // This reference is used only until the settings change; after that the test calls Layout
    // again.
    const auto& lines = text->Layout();
    ASSERT_GT(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_LE(line.width, 300.0f);
    // The space at each break belongs to neither line, so no line starts or ends with one.
    EXPECT_EQ(Joined(*text), "the quick brown|fox jumps over|the lazy dog|");

    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    // Without wrapping the width no longer matters and only a newline in the text starts a new
    // line.
    EXPECT_EQ(text->Layout().size(), 1u);
    text->text = "first\nsecond";
    EXPECT_EQ(Joined(*text), "first|second|");
    // A word longer than the line breaks between letters.
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    // There is no space to break at, so the word itself has to be split for each piece to stay
    // within 300.
    text->text = "WWWWWWWWWWWWWWWWWWWW";
    ASSERT_GT(text->Layout().size(), 1u);
    for (const auto& line : text->Layout()) EXPECT_LE(line.width, 300.0f);
}

struct AlignCase {
    const char* what;
    TextAnchor alignment;
    float expectedLeft; // of the line, in rectangle-local units (rect spans -150..150)
    bool top;           // first line hangs from the top, else the last sits on the bottom
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.what; }

class TextAlignment : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheBlockInTheRectangle) {
    const auto& c = GetParam();
    Text* text = MakeText("Level 2 | 20", 300, 200);
    // With the pivot in the middle, local coordinates run from -150 to 150 across and from -100 to
    // 100 up, which the expected values below rely on.
    text->GetRectTransform().pivot = {0.5f, 0.5f};
    text->alignment = c.alignment;
    const Font& font = *text->ResolvedFont();
    const auto& lines = text->Layout();
    ASSERT_EQ(lines.size(), 1u);
    float width = lines[0].width;
    float left = c.expectedLeft < 0 ? -150.0f : c.expectedLeft > 0 ? 150.0f - width : -width * 0.5f;
    EXPECT_NEAR(lines[0].x, left, 1e-3f) << c.what;
    if (c.top) {
        EXPECT_NEAR(lines[0].baseline, 100 - font.Ascent(40), 1e-3f) << c.what;
    } else {
        // Descent is a negative number here: added to the baseline it reaches down to the
        // rectangle's bottom edge at -100.
        EXPECT_NEAR(lines[0].baseline + font.Descent(40), -100, 1e-3f) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignment,
                         ::testing::Values(AlignCase{"upper left", TextAnchor::UpperLeft, -1, true},
                                           AlignCase{"upper right", TextAnchor::UpperRight, 1, true},
                                           AlignCase{"lower centre", TextAnchor::LowerCenter, 0, false},
                                           AlignCase{"lower right", TextAnchor::LowerRight, 1, false}),
                         PrintedName());

TEST_F(TextTest, TruncatesLinesThatDoNotFitAndDrawsOneQuadPerVisibleLetter) {
    Text* text = MakeText("one\ntwo\nthree\nfour", 300, 100);
    text->verticalOverflow = VerticalWrapMode::Truncate;
    // At size 40 a height of 100 holds two lines but not a third, so the rest is dropped whole,
    // not cut through.
    EXPECT_EQ(Joined(*text), "one|two|");
    text->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(text->Layout().size(), 4u);

    text->text = "NICE TRY";
    StepFrames(1);
    const auto& entries = ui->Batch().Entries();
    ASSERT_EQ(entries.size(), 7u); // the space draws nothing
    const Texture* atlas = entries[0].quad.texture;
    ASSERT_NE(atlas, nullptr);
    Rect area = text->GetRectTransform().ScreenRect();
    for (const auto& entry : entries) {
        // Letters that share one texture can go out in a single draw, so a second texture here
        // would cost a draw call.
        EXPECT_EQ(entry.quad.texture, atlas) << "one atlas, one draw";
        for (Vector2 corner : entry.quad.corners) {
            // The small allowances let a glyph's quad reach slightly past the text rectangle on
            // the left and at the top.
            EXPECT_GE(corner.x, area.x - 2);
            EXPECT_LE(corner.x, area.x + area.width);
            EXPECT_LE(corner.y, area.y + area.height + 1);
        }
    }
    // A shadow draws the letters again underneath, first, from the same atlas, fading with the text.
    text->shadowColor = {0, 0, 0, 0.5f};
    text->SetAlpha(0.5f);
    StepFrames(1);
    // Seven shadow quads come first, then the seven letters, so entries 0 and 7 are the same
    // letter. The shadow's alpha is its own 0.5 times the text's 0.5, which is 0.25, and it lies 4
    // to the right and 4 down. The batch is fetched again because the frame has rebuilt it.
    ASSERT_EQ(ui->Batch().Entries().size(), 14u);
    EXPECT_EQ(ui->Batch().Entries()[0].quad.color, (Color{0, 0, 0, 0.25f}));
    EXPECT_EQ(ui->Batch().Entries()[7].quad.color, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(ui->Batch().Entries()[0].quad.corners[0] - ui->Batch().Entries()[7].quad.corners[0], (Vector2{4, -4}));
    // Fading the text to nothing draws nothing.
    text->SetAlpha(0);
    StepFrames(1);
    EXPECT_TRUE(ui->Batch().Entries().empty());
}

TEST(FontTest, MissingAndBrokenFontsLoadAsNothing) {
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(Font::FromMemory({1, 2, 3, 4}, "junk"), nullptr);
    // The bytes C3 A9 form one character, 0xE9. FF can never occur in UTF-8, so it becomes the
    // replacement character FFFD and decoding does not fail.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xFF"), (std::u32string{U'a', 0xE9, 0xFFFD}));
}

// Each atlas is the one that drawing the glyphs at every side from 128 up, until all fit, gives:
// the same side, the same pixels and the same place for every glyph. (The font finds the side by
// packing the glyphs' boxes alone, and draws only there.)
TEST(FontTest, EachAtlasIsTheOneDrawingAtEverySideUntilAllFitGives) {
    const auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    // stb_truetype keeps pointers into this buffer instead of copying it, so the bytes have to
    // outlive info and the packing below.
    const auto bytes = FileBytes::Read(std::filesystem::path(VEXA_SOURCE_ASSETS) / "Fonts" / "DejaVuSans.ttf");
    ASSERT_TRUE(bytes);
    stbtt_fontinfo info{};
    ASSERT_TRUE(stbtt_InitFont(&info, bytes->data(), stbtt_GetFontOffsetForIndex(bytes->data(), 0)));
    for (int size : {12, 16, 20, 24, 32, 40, 48, 64, 96, 128}) {
        const FontAtlas& atlas = font->AtlasFor(static_cast<float>(size));
        ASSERT_EQ(atlas.pixelSize, size);
        std::vector<int> codePoints;
        // The list comes from the atlas itself, so both sides draw the same characters. Sorting
        // gives the packer a fixed order, whatever order the map yields.
        for (const auto& [c, glyph] : atlas.glyphs) codePoints.push_back(static_cast<int>(c));
        std::sort(codePoints.begin(), codePoints.end());
        std::vector<stbtt_packedchar> packed(codePoints.size());
        stbtt_pack_range range{};
        range.font_size = static_cast<float>(size);
        // The range holds bare pointers into codePoints and packed, so neither vector may be
        // resized until packing is done.
        range.array_of_unicode_codepoints = codePoints.data();
        range.num_chars = static_cast<int>(codePoints.size());
        range.chardata_for_range = packed.data();
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0;
        for (int side = 128; side <= 4096; side *= 2) {
            width = side;
            // From 512 on the atlas is half as high as it is wide, so the sizes tried are 128x128,
            // 256x256, 512x256, 1024x512, 2048x1024 and 4096x2048.
            height = side / (side >= 512 ? 2 : 1);
            // A fresh zeroed buffer for each size, so nothing drawn by an attempt that did not fit
            // is left in the comparison.
            pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
            stbtt_pack_context pack;
            ASSERT_TRUE(stbtt_PackBegin(&pack, pixels.data(), width, height, 0, 1, nullptr));
            // Returns 0 when some glyph found no room, which sends the loop on to the next size.
            // PackEnd runs in both cases, before the break, because it frees the packer's memory.
            const int ok = stbtt_PackFontRanges(&pack, bytes->data(), 0, &range, 1);
            stbtt_PackEnd(&pack);
            if (ok) break;
        }
        EXPECT_EQ(atlas.width, width) << size << " px";
        EXPECT_EQ(atlas.height, height) << size << " px";
        // Compared inside EXPECT_TRUE so that a mismatch does not print the pixel data.
        EXPECT_TRUE(atlas.texture->Pixels() == pixels) << size << " px: the atlas's pixels";
        for (std::size_t i = 0; i < codePoints.size(); ++i) {
            const AtlasGlyph& glyph = atlas.glyphs.at(static_cast<char32_t>(codePoints[i]));
            // packed[i] belongs to codePoints[i]. The glyph's coordinates are in atlas pixels, not
            // in 0..1, so they can be compared with the packer's directly.
            EXPECT_EQ(glyph.u0, static_cast<float>(packed[i].x0)) << size << " px, code point " << codePoints[i];
            EXPECT_EQ(glyph.v1, static_cast<float>(packed[i].y1)) << size << " px, code point " << codePoints[i];
        }
    }
}

} // namespace
} // namespace vexa::test
