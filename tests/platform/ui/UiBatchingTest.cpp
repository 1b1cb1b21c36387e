/*
 * Checks that the interface groups quads by texture to save draw calls, yet keeps the order
 * wherever graphics overlap. The tests lay out pictures that share one texture and labels that
 * draw from a font atlas, step a frame, and then examine the order of the resulting draw list.
 */
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexa::test {
namespace {

class UiBatchingTest : public UiTestScene {
protected:
    // One opaque white 2 × 2 texture shared by the fixture's pictures. With a texture for each
    // picture, they could not be drawn in one run.
    std::shared_ptr<Sprite> sprite = Sprite::Create(Texture::FromRgba(2, 2, std::vector<std::uint8_t>(16, 255)));

    Image* Picture(SceneObject* parent, float x, float y, float w, float h) {
        Image* image = MakeImage("Picture", parent, x, y, w, h);
        image->sprite = sprite;
        return image;
    }
    Text* Label(SceneObject* parent, const char* text) {
        auto* label = MakeRect("Label", parent, 0, 0, 200, 100)->AddComponent<Text>();
        label->text = text;
        return label;
    }
    // How many times the texture changes along the draw list: the draw calls it costs.
    int TextureRuns() {
        int runs = 0;
        const Texture* last = nullptr;
        bool first = true;
        for (const auto& entry : ui->Batch().Entries()) {
            if (first || entry.quad.texture != last) ++runs;
            last = entry.quad.texture;
            first = false;
        }
        return runs;
    }
    // Index of the first quad drawn with `texture` at or after `from`.
    std::size_t FirstWith(const Texture* texture, std::size_t from = 0) {
        const auto& entries = ui->Batch().Entries();
        for (std::size_t i = from; i < entries.size(); ++i) {
            if (entries[i].quad.texture == texture) return i;
        }
        return entries.size();
    }
};

TEST_F(UiBatchingTest, SeparateButtonsDrawTextureByTexture) {
    SceneObject* canvas = MakeCanvas("Canvas");
    for (int i = 0; i < 10; ++i) {
        // Four columns, 250 apart, with pictures 200 × 100 in size: no two buttons touch, so their
        // quads may be reordered freely.
        Image* button = Picture(canvas, static_cast<float>(i % 4) * 250, static_cast<float>(i / 4) * 250, 200, 100);
        Label(&button->Object(), "12");
    }
    StepFrames(1);
    // Ten pictures and ten labels of two digits: 10 + 20 quads.
    EXPECT_EQ(ui->Batch().QuadCount(), 30u);
    EXPECT_EQ(TextureRuns(), 2) << "all pictures, then all labels";
}

TEST_F(UiBatchingTest, OverlappingGraphicsKeepTheirOrder) {
    SceneObject* canvas = MakeCanvas("Canvas");
    Picture(canvas, 0, 0, 300, 300);
    Text* caption = Label(canvas, "over");
    Picture(canvas, 40, 0, 300, 300);    // covers the caption's last letters
    Picture(canvas, 600, 600, 100, 100); // apart: may join the first picture
    StepFrames(1);
    const Texture* picture = sprite->texture.get();
    // Starts as the quad count, which stands for not found and is caught by the assertion after
    // the loop.
    std::size_t firstLetter = ui->Batch().QuadCount();
    for (std::size_t i = 0; i < ui->Batch().QuadCount(); ++i) {
        // The font atlas is not known here, so a letter is recognised as a quad without the
        // picture's texture.
        if (ui->Batch().Entries()[i].quad.texture != picture) {
            firstLetter = i;
            break;
        }
    }
    ASSERT_LT(firstLetter, ui->Batch().QuadCount());
    EXPECT_EQ(firstLetter, 2u) << "the lower picture and the lone one go first";
    std::size_t cover = FirstWith(picture, firstLetter);
    EXPECT_EQ(cover, firstLetter + 4) << "the covering picture comes after the caption's four letters";
    // The list is two pictures, four letters and the covering picture. Moving the cover into the
    // first run would save a change of texture but put it under the caption.
    EXPECT_EQ(TextureRuns(), 3);
    EXPECT_EQ(caption->Layout().size(), 1u);
}

} // namespace
} // namespace vexa::test
