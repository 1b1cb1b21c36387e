/*
 * Checks full-screen camera effects by rendering one small scene with and without them and
 * comparing the captured pixels. The fixture puts a light, a red cube and a green sphere before a
 * camera. Both tests capture a plain frame first, then add an effect component to the camera's
 * object and change its blend between frames. That plain frame is the reference for the later
 * comparisons, so it has to be taken before the effect exists.
 */
#include "platform/render/CameraBlur.h"
#include "platform/render/Graphics.h"
#include "platform/render/Shader.h"
#include "tests/support/RenderFixture.h"

#include <cstdlib>

namespace vexa::test {
namespace {

// Draws the camera image through the black-and-white shader, as the game's camera effect does.
class BlackAndWhite final : public Component {
public:
    float blend = 0;
    std::shared_ptr<Material> material = std::make_shared<Material>(Shader::Find("Hidden/PostEffectShader"));
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        // Set on each call, so a blend changed between two frames shows in the next one.
        material->SetFloat("_bwBlend", blend);
        Graphics::Blit(source, destination, material.get());
    }
};

class ImageEffectTest : public RenderScene {
protected:
    Camera* camera = nullptr;
    void SetUp() override {
        RenderScene::SetUp();
        camera = MakeCamera({0, 1, -8}, {0, 0, 0});
        Make("Sun")->AddComponent<Light>()->GetTransform().SetEulerAngles({40, 20, 0});
        MakeMesh("Red", PrimitiveType::Cube, {0.9f, 0.15f, 0.1f, 1}, {-1.5f, 0, 0});
        MakeMesh("Green", PrimitiveType::Sphere, {0.1f, 0.8f, 0.2f, 1}, {1.5f, 0, 0});
    }
};

// Returns the largest byte difference over all four channels, alpha included; 0 means the pictures
// are identical. It indexes b by a's length, so both captures must have the same size.
int MaxChannelDifference(const Renderer::Capture& a, const Renderer::Capture& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
    return worst;
}

TEST_F(ImageEffectTest, BlendZeroPassesTheImageThroughAndOneTurnsItGrey) {
    const auto plain = Frame();
    auto* effect = camera->Object().AddComponent<BlackAndWhite>();

    effect->blend = 0;
    const auto untouched = Frame();
    ASSERT_EQ(untouched.rgba.size(), plain.rgba.size());
    EXPECT_EQ(MaxChannelDifference(plain, untouched), 0);

    effect->blend = 1;
    const auto grey = Frame();
    int colourful = 0, maxSpread = 0;
    for (std::size_t i = 0; i < grey.rgba.size(); i += 4) {
        const int r = grey.rgba[i], g = grey.rgba[i + 1], b = grey.rgba[i + 2];
        maxSpread = std::max({maxSpread, std::abs(r - g), std::abs(g - b), std::abs(r - b)});
        const int pr = plain.rgba[i], pg = plain.rgba[i + 1], pb = plain.rgba[i + 2];
        // Only clearly coloured pixels are held to the luma, since near-grey ones would pass even
        // without the effect. For example (200, 40, 30) has a spread of 170 and a luma of about
        // 86.7, so a red value of 85 to 88 passes.
        if (std::max({pr, pg, pb}) - std::min({pr, pg, pb}) > 60) {
            ++colourful;
            // Brightness is kept: the grey is the colour's luma.
            EXPECT_NEAR(r, 0.299 * pr + 0.587 * pg + 0.114 * pb, 2.0);
        }
    }
    EXPECT_LE(maxSpread, 1);
    EXPECT_GT(colourful, 500); // the cube and the sphere were in the picture

    // Back to 0: the next frame is untouched again.
    effect->blend = 0;
    EXPECT_EQ(MaxChannelDifference(plain, Frame()), 0);
}

TEST_F(ImageEffectTest, BlurSoftensEdgesByItsBlendAmountAndOffDoesNothing) {
    const auto sharp = Frame();
    auto* blur = camera->Object().AddComponent<CameraBlur>();
    blur->blendAmount = 0;
    EXPECT_EQ(MaxChannelDifference(sharp, Frame()), 0);

    blur->blendAmount = 1;
    const auto soft = Frame();
    renderer->SaveScreenshot("/tmp/render-blur.png");
    blur->blendAmount = 0.5f;
    const auto half = Frame();
    blur->SetEnabled(false);
    EXPECT_EQ(MaxChannelDifference(sharp, Frame()), 0);

    // Along a row through the cube and the sphere, the steps between neighbouring pixels get
    // smaller once blurred.
    const Vector3 c = camera->WorldToScreenPoint({-1.5f, 0, 0});
    auto roughness = [&](const Renderer::Capture& image) {
        float sum = 0;
        for (int x = 1; x < image.width; ++x) {
            const Color a = image.At(x - 1, static_cast<int>(c.y)), b = image.At(x, static_cast<int>(c.y));
            const float step = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            // Squaring is what makes blur visible in the sum. One hard step of 1 counts 1, while
            // the same change spread over four pixels counts 4 × 0.25² = 0.25; plain absolute
            // steps would add up to 1 both times.
            sum += step * step;
        }
        return sum;
    };
    const float rough = roughness(sharp);
    EXPECT_LT(roughness(soft), rough * 0.6f);
    EXPECT_LT(roughness(soft), roughness(half));
    EXPECT_LT(roughness(half), rough);
}

} // namespace
} // namespace vexa::test
