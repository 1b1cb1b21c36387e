/*
 * Renders whole frames in which lit meshes and interface elements come together, and checks the
 * result by its pixels. The first test probes or counts the pixels of each kind of content in a
 * capture, choosing places from the camera's projection or from the interface anchors. The second
 * compares a capture with what OpenGL reads back from the window. In both, the interface system is
 * installed before the scene is built, and frames are stepped before anything is captured.
 */
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/support/RenderFixture.h"

#define GL_GLEXT_PROTOTYPES // NOLINT(readability-identifier-naming): the GL header's own switch
#include <GL/glcorearb.h>

namespace vexa::test {
namespace {

// The whole picture of a frame: the lit level, a sprite and particles under an interface with a
// text and a button, as the game's screens are made.
class PresentationTest : public RenderScene {
protected:
    // Makes an interface object that fills a part of its parent given as fractions from min to
    // max. With sizeDelta and the anchored position at zero the edges lie exactly on the anchors,
    // so tests can work out pixel places from the same fractions.
    SceneObject* Rect(const std::string& name, SceneObject* parent, Vector2 min, Vector2 max) {
        SceneObject* o = Make(name, parent);
        auto* r = o->AddComponent<RectTransform>();
        r->SetAnchors(min, max);
        r->sizeDelta = {0, 0};
        r->SetAnchoredPosition({0, 0});
        return o;
    }
};

TEST_F(PresentationTest, LevelSpriteParticlesTextAndButtonAllShow) {
    UISystem::Install(engine);
    Camera* camera = MakeCamera({0, 4, -9}, {0, 0.5f, 0});
    Make("Sun")->AddComponent<Light>()->GetTransform().SetEulerAngles({50, -30, 0});
    SceneObject* floor = MakeMesh("Floor", PrimitiveType::Cube, {0.85f, 0.8f, 0.7f, 1}, {0, -0.5f, 2});
    floor->GetTransform().SetLocalScale({6, 1, 10});
    MakeMesh("Hero", PrimitiveType::Capsule, {0.2f, 0.5f, 0.95f, 1}, {-1.2f, 1, 0});

    SceneObject* coin = Make("Coin");
    coin->GetTransform().SetPosition({1.5f, 1.2f, 0});
    auto* sprite = coin->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(Texture::FromRgba(1, 1, {255, 210, 40, 255}), 1);
    // White leaves the texel's own colour unchanged, which the check below expects as (1, 210/255,
    // 40/255).
    sprite->color = {1, 1, 1, 1};

    SceneObject* burst = Make("Burst");
    burst->GetTransform().SetPosition({0.3f, 2.4f, 0});
    burst->GetTransform().SetEulerAngles({-90, 0, 0});
    auto* particles = burst->AddComponent<ParticleSystem>();
    particles->bursts = {{0, 40}};
    // With no steady emission, the particles counted below come from the burst alone.
    particles->rateOverTime = 0;
    particles->startColor = {1, 0.3f, 0.8f, 1};
    particles->coneAngle = 60;
    particles->startSpeed = {1, 2};

    SceneObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    SceneObject* title = Rect("Title", canvas, {0.05f, 0.82f}, {0.95f, 0.97f});
    auto* text = title->AddComponent<Text>();
    text->SetText("VEXA");
    text->fontSize = 200;
    text->color = {0.1f, 0.1f, 0.15f, 1};
    SceneObject* play = Rect("Play", canvas, {0.25f, 0.05f}, {0.75f, 0.15f});
    auto* button = play->AddComponent<Image>();
    button->color = {0.2f, 0.8f, 0.3f, 1};
    play->AddComponent<Button>();

    StepFrames(10);
    const auto image = renderer->CaptureFrame();
    renderer->SaveScreenshot("/tmp/render-presentation.png");
    // Reads the captured pixel under a world point. It works only while the camera stands as it
    // did when the frame was captured, as the projection is done at the time of the call.
    auto at = [&](Vector3 world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    // The capsule's centre is at z = 0 and its radius is 0.5, so z = -0.45 is a point just inside
    // the side turned to the camera. Lighting changes the brightness, so the check asks only that
    // blue clearly exceeds red.
    const Color hero = at({-1.2f, 1, -0.45f});
    EXPECT_GT(hero.b, hero.r + 0.3f) << "the lit capsule";
    EXPECT_TRUE(Near(at({1.5f, 1.2f, 0}), {1, 210 / 255.0f, 40 / 255.0f, 1}, 0.03f)) << "the sprite";
    int pink = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Color c = image.At(x, y);
            // The start colour (1, 0.3, 0.8) meets all three limits. The floor's (0.85, 0.8, 0.7)
            // fails on green, and the sprite's (1, 0.82, 0.16) fails on both green and blue.
            pink += c.r > 0.6f && c.b > 0.4f && c.g < 0.5f;
        }
    EXPECT_GT(pink, 20) << "the particles";
    // The button spans 0.25 to 0.75 across and 0.05 to 0.15 in height, so (0.5, 0.07) falls well
    // inside it.
    EXPECT_TRUE(Near(image.At(static_cast<int>(w * 0.5f), static_cast<int>(h * 0.07f)), button->color, 0.02f))
        << "the button";
    int ink = 0;
    // The rows from 0.83 to 0.96 stay just within the title's band of 0.82 to 0.97. The letters
    // have a red of 0.1, below the limit of 0.3.
    for (int y = static_cast<int>(h * 0.83f); y < static_cast<int>(h * 0.96f); ++y)
        for (int x = 0; x < image.width; ++x) ink += image.At(x, y).r < 0.3f;
    EXPECT_GT(ink, 200) << "the title's letters";
}

// What the window shows is the finished picture, pixel for pixel: the copy to the window neither
// filters, moves nor clips it, after a frame whose last draw was a blended interface quad.
TEST_F(PresentationTest, TheWindowShowsTheFinishedPictureExactly) {
    UISystem::Install(engine);
    MakeCamera({0, 4, -9}, {0, 0.5f, 0});
    Make("Sun")->AddComponent<Light>()->GetTransform().SetEulerAngles({50, -30, 0});
    MakeMesh("Hero", PrimitiveType::Capsule, {0.2f, 0.5f, 0.95f, 1}, {-1.2f, 1, 0});
    MakeMesh("Box", PrimitiveType::Cube, {0.9f, 0.3f, 0.2f, 1}, {1.4f, 0.5f, 1});
    SceneObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* veil = Rect("Veil", canvas, {0.1f, 0.1f}, {0.6f, 0.4f});
    veil->AddComponent<Image>()->color = {0.1f, 0.9f, 0.4f, 0.5f}; // blended: the last draw leaves blending on
    StepFrames(2);

    const Renderer::Capture picture = renderer->CaptureFrame();
    // An empty capture would leave the loops below nothing to compare, and the test would pass
    // without having checked a pixel.
    ASSERT_GT(picture.width, 0);
    std::vector<std::uint8_t> shown(picture.rgba.size());
    // Framebuffer 0 is the window's own, so the read takes what was copied there and not the
    // renderer's picture.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows are packed without padding, as the index arithmetic below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    int differing = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The window's rows are bottom first, the capture's top first; the window may have no alpha.
            const std::size_t w =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) *
                4;
            // Flips the row: in a picture 10 wide and 4 high, x = 2, y = 0 is byte 8 in the
            // window's data and byte (3 × 10 + 2) × 4 = 128 in the capture.
            const std::size_t c =
                (static_cast<std::size_t>(picture.height - 1 - y) * static_cast<std::size_t>(picture.width) +
                 static_cast<std::size_t>(x)) *
                4;
            for (int k = 0; k < 3; ++k)
                differing += shown[w + static_cast<std::size_t>(k)] != picture.rgba[c + static_cast<std::size_t>(k)];
        }
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace vexa::test
