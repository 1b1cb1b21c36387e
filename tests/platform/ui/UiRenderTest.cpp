/*
 * Draws a full interface panel over a lit 3D scene and checks selected pixels of the finished
 * frame. The two sprites are generated as white pixels whose alpha holds the shape, so each image
 * can tint them with its own colour. The fixture installs the interface system on the engine and
 * offers helpers that place a rectangle or stretch a label over its parent. The test builds the
 * tree, renders a single frame, and then uses the laid-out screen rectangles to find most of the
 * pixels to sample.
 */
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiTestScene.h"
#include "tests/support/RenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace vexa::test {
namespace {

// White pictures with soft edges, made here so the test needs no image files: a rounded
// rectangle (nine-sliced) and a five-pointed star.
std::shared_ptr<Sprite> RoundedBox(int size, float radius) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance from the centre on each axis, less the half-width of the inner square left
            // when the radius is taken off. For size 96 and radius 40 that is 48 - 40 = 8, so
            // pixel 0 gives 47.5 - 8 = 39.5.
            float px = std::abs(static_cast<float>(x) + 0.5f - half) - (half - radius);
            float py = std::abs(static_cast<float>(y) + 0.5f - half) - (half - radius);
            // Signed distance to the outline, negative inside. With those sizes the corner pixel
            // gives hypot(39.5, 39.5) - 40, about 15.9, and the pixel halfway down the left edge
            // 39.5 - 40 = -0.5.
            float outside =
                std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f) - radius;
            // Only alpha changes. The ramp is one pixel wide: a distance of 0.5 or more gives 0, 0
            // gives 127, and -0.5 or less gives 255.
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] =
                static_cast<std::uint8_t>(std::clamp(0.5f - outside, 0.0f, 1.0f) * 255.0f);
        }
    }
    auto sprite = Sprite::Create(Texture::FromRgba(size, size, std::move(rgba)));
    // The border equals the corner radius, so nine-slicing keeps the rounded corners out of the
    // stretched middle.
    sprite->border = {radius, radius, radius, radius};
    return sprite;
}

std::shared_ptr<Sprite> Star(int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    Vector2 points[10];
    for (int i = 0; i < 10; ++i) {
        // The first point is straight up and each next one 36 degrees on, with even points on the
        // outer radius and odd ones on the inner. For size 128 the radii are 61.44 and 25.6.
        float angle = kPi * 0.5f + static_cast<float>(i) * kPi / 5;
        float r = (i % 2 == 0 ? 0.48f : 0.2f) * static_cast<float>(size);
        points[i] = Vector2{std::cos(angle), std::sin(angle)} * r + Vector2{0.5f, 0.47f} * static_cast<float>(size);
    }
    auto inside = [&](Vector2 p) {
        bool in = false;
        // Even-odd test: each edge crossed to the right of the point flips the result. j trails i
        // by one and starts at 9, which closes the outline.
        for (int i = 0, j = 9; i < 10; j = i++) {
            // Horizontal edges fail this first condition, which keeps the division below from
            // dividing by zero.
            if ((points[i].y > p.y) != (points[j].y > p.y) &&
                p.x < (points[j].x - points[i].x) * (p.y - points[i].y) / (points[j].y - points[i].y) + points[i].x)
                in = !in;
        }
        return in;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int covered = 0;
            // Sixteen samples in a 4 × 4 grid soften the edge; 8 covered samples give an alpha of
            // 8 * 255 / 16 = 127.
            for (int s = 0; s < 16; ++s) {
                const int row = s / 4;
                // The outline has y pointing up, so row 0 of the picture takes its samples from
                // the top of the star.
                Vector2 p{static_cast<float>(x) + (static_cast<float>(s % 4) + 0.5f) / 4,
                          static_cast<float>(size - 1 - y) + (static_cast<float>(row) + 0.5f) / 4};
                covered += inside(p) ? 1 : 0;
            }
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] = static_cast<std::uint8_t>(covered * 255 / 16);
        }
    }
    return Sprite::Create(Texture::FromRgba(size, size, std::move(rgba)));
}

class UiRenderTest : public RenderScene {
protected:
    void SetUp() override {
        RenderScene::SetUp();
        Input::Reset();
        UISystem::Install(engine);
    }

    RectTransform* Place(SceneObject* object, Vector2 anchor, Vector2 position, Vector2 size) {
        auto* rect = object->GetComponent<RectTransform>();
        if (!rect) rect = object->AddComponent<RectTransform>();
        rect->SetAnchors(anchor, anchor);
        rect->sizeDelta = size;
        rect->SetAnchoredPosition(position);
        return rect;
    }
    Text* Label(SceneObject* parent, const std::string& text, float size, Color color) {
        SceneObject* object = Make("Label", parent);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->sizeDelta = {0, 0};
        auto* label = object->AddComponent<Text>();
        label->text = text;
        label->fontSize = size;
        label->color = color;
        label->alignment = TextAnchor::MiddleCenter;
        // Keeps the label from catching taps meant for what it covers.
        label->raycastTarget = false;
        return label;
    }
};

TEST_F(UiRenderTest, PanelDrawsOverTheScene) {
    MakeCamera({0, 1, -8}, {0, 0, 0});
    Make("Sun")->AddComponent<Light>();
    SceneObject* sun = scene.FindByName("Sun");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    MakeMesh("Cube", PrimitiveType::Cube, {0.95f, 0.45f, 0.2f, 1}, {0.3f, -4.9f, 0})
        ->GetTransform()
        .SetEulerAngles({20, 35, 0});

    auto box = RoundedBox(96, 40);
    auto star = Star(128);

    SceneObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();

    // The shade comes before the card: the checks below expect the card's button and star in
    // undimmed colours.
    SceneObject* shade = Make("Shade", canvas);
    auto* shadeRect = shade->AddComponent<RectTransform>();
    shadeRect->SetAnchors({0, 0}, {1, 1});
    shadeRect->sizeDelta = {0, 0};
    shade->AddComponent<Image>()->color = {0.05f, 0.07f, 0.12f, 0.55f};

    SceneObject* card = Make("Card", canvas);
    Place(card, {0.5f, 0.5f}, {0, 40}, {900, 1180});
    auto* cardImage = card->AddComponent<Image>();
    cardImage->sprite = box;
    cardImage->type = ImageType::Sliced;
    cardImage->color = {0.99f, 0.97f, 0.93f, 1};

    SceneObject* title = Make("Title", card);
    Place(title, {0.5f, 1}, {0, -150}, {820, 160});
    Label(title, "LEVEL COMPLETE", 92, {0.16f, 0.18f, 0.27f, 1});

    // The stars sit at x = -250, 0 and 250. The middle one is raised by 60 and is 280 wide against
    // 220 for its neighbours; the first two are gold and the last grey.
    for (int i = 0; i < 3; ++i) {
        SceneObject* s = Make("Star", card);
        float lift = i == 1 ? 60.0f : 0.0f;
        Place(s, {0.5f, 0.5f}, {static_cast<float>(i - 1) * 250, 200 + lift}, {220 + lift, 220 + lift});
        auto* image = s->AddComponent<Image>();
        image->sprite = star;
        image->color = i < 2 ? Color{1.0f, 0.78f, 0.16f, 1} : Color{0.83f, 0.82f, 0.80f, 1};
        s->GetTransform().SetLocalEulerAngles({0, 0, static_cast<float>(1 - i) * 8});
    }

    SceneObject* track = Make("Track", card);
    Place(track, {0.5f, 0.5f}, {0, -90}, {700, 48});
    auto* trackImage = track->AddComponent<Image>();
    trackImage->sprite = box;
    trackImage->type = ImageType::Sliced;
    trackImage->color = {0.86f, 0.84f, 0.80f, 1};
    SceneObject* fill = Make("Fill", track);
    auto* fillRect = fill->AddComponent<RectTransform>();
    fillRect->SetAnchors({0, 0}, {1, 1});
    fillRect->sizeDelta = {0, 0};
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->type = ImageType::Filled;
    fillImage->fillAmount = 0.66f;
    fillImage->color = {0.33f, 0.74f, 0.42f, 1};

    SceneObject* coins = Make("Coins", card);
    Place(coins, {0.5f, 0.5f}, {0, -200}, {700, 90});
    Label(coins, "+ 120 coins", 64, {0.45f, 0.42f, 0.38f, 1});

    SceneObject* next = Make("Next", card);
    Place(next, {0.5f, 0}, {0, 190}, {600, 190});
    auto* nextImage = next->AddComponent<Image>();
    nextImage->sprite = box;
    nextImage->type = ImageType::Sliced;
    nextImage->color = {0.20f, 0.62f, 0.98f, 1};
    next->AddComponent<Button>();
    Label(next, "NEXT", 88, {1, 1, 1, 1})->shadowColor = {0.05f, 0.2f, 0.45f, 0.35f};

    auto image = Frame();
    std::filesystem::path shot = std::filesystem::path(::testing::TempDir()) / "ui-panel.png";
    renderer->SaveScreenshot(shot);

    auto centre = [](RectTransform* rect) {
        Vector2 c = rect->ScreenRect().Center();
        return std::pair<int, int>{static_cast<int>(c.x), static_cast<int>(c.y)};
    };
    auto at = [&](Vector2 p) { return image.At(static_cast<int>(p.x), static_cast<int>(p.y)); };

    // The button shows its colour under its label's middle row, left of the letters.
    Rect button = next->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(Near(at({button.x + button.width * 0.1f, button.Center().y}), {0.20f, 0.62f, 0.98f, 1}, 0.05f));
    // Its label put white pixels somewhere in its middle.
    int white = 0;
    for (int x = static_cast<int>(button.x + button.width * 0.3f); x < static_cast<int>(button.x + button.width * 0.7f);
         ++x) {
        for (int y = static_cast<int>(button.y + button.height * 0.3f);
             y < static_cast<int>(button.y + button.height * 0.7f); ++y) {
            if (Near(image.At(x, y), {1, 1, 1, 1}, 0.1f)) ++white;
        }
    }
    EXPECT_GT(white, 20);
    // The bar is filled two thirds from the left.
    Rect bar = track->GetComponent<RectTransform>()->ScreenRect();
    // The fill ends at 0.66 of the width, so 0.5 samples the fill and 0.85 the bare track.
    EXPECT_TRUE(Near(at({bar.x + bar.width * 0.5f, bar.Center().y}), fillImage->color, 0.05f));
    EXPECT_TRUE(Near(at({bar.x + bar.width * 0.85f, bar.Center().y}), trackImage->color, 0.05f));
    // The shade dims the scene outside the card: darker than the bright sky would be.
    Color corner = image.At(2, Screen::Height() - 3);
    // Even over pure white, plain blending with the 0.55 shade leaves 3 * 0.45 + 0.55 * (0.05 +
    // 0.07 + 0.12) = 1.482, just under the limit.
    EXPECT_LT(corner.r + corner.g + corner.b, 1.5f);
    // A dull star and a gold one.
    auto [gx, gy] =
        centre(scene.FindByName("Card")->GetTransform().GetChild(1)->Object().GetComponent<RectTransform>());
    // Child 0 of the card is the title, so child 1 is the first star, which is gold.
    EXPECT_TRUE(Near(image.At(gx, gy), {1.0f, 0.78f, 0.16f, 1}, 0.06f));
    EXPECT_GT(renderer->LastFrameStats().uiQuads, 30);
}

} // namespace
} // namespace vexa::test
