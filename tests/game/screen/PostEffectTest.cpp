/*
 * Renders one small scene repeatedly with different intensities of PostEffect and compares the
 * captured pixels. A frame taken before the effect is added serves as the reference for the later
 * ones. The shader's "_bwBlend" value on the effect's material shows whether a frame went through
 * the shader, as it is written only when the intensity is not zero.
 */
#include "game/screen/PostEffect.h"
#include "platform/render/Shader.h"
#include "tests/support/RenderFixture.h"

#include <algorithm>
#include <cstdlib>

namespace vexa::test {
namespace {

// A red cube and a green sphere under the sun, seen by the camera that carries the effect.
class PostEffectTest : public RenderScene {
protected:
    Camera* camera = nullptr;
    void SetUp() override {
        RenderScene::SetUp();
        camera = MakeCamera({0, 1, -8}, {0, 0, 0});
        Make("Sun")->AddComponent<Light>()->GetTransform().SetEulerAngles({40, 20, 0});
        MakeMesh("Red", PrimitiveType::Cube, {0.9f, 0.15f, 0.1f, 1}, {-1.5f, 0, 0});
        MakeMesh("Green", PrimitiveType::Sphere, {0.1f, 0.8f, 0.2f, 1}, {1.5f, 0, 0});
    }
    // Largest difference in a single channel byte; 0 means identical pictures. It walks the size
    // of a, so b must be at least as large.
    static int MaxDifference(const Renderer::Capture& a, const Renderer::Capture& b) {
        int worst = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
        return worst;
    }
};

TEST_F(PostEffectTest, BlendsTowardGreyByIntensityAndZeroBypassesTheShader) {
    const auto plain = Frame();
    auto* effect = camera->Object().AddComponent<PostEffect>();
    ASSERT_NE(effect->EffectMaterial(), nullptr);
    ASSERT_NE(effect->EffectMaterial()->shader, nullptr);
    EXPECT_EQ(effect->EffectMaterial()->shader->Name(), "Hidden/PostEffectShader");

    const auto untouched = Frame();
    ASSERT_EQ(untouched.rgba.size(), plain.rgba.size());
    EXPECT_EQ(MaxDifference(plain, untouched), 0);
    EXPECT_FALSE(effect->EffectMaterial()->HasFloat("_bwBlend"));

    effect->intensity = 1;
    const auto grey = Frame();
    EXPECT_FLOAT_EQ(effect->EffectMaterial()->GetFloat("_bwBlend"), 1.0f);
    effect->intensity = 0.5f;
    const auto half = Frame();
    int colourful = 0, greySpread = 0;
    for (std::size_t i = 0; i < plain.rgba.size(); i += 4) {
        const int pr = plain.rgba[i], pg = plain.rgba[i + 1], pb = plain.rgba[i + 2];
        const int r = grey.rgba[i], g = grey.rgba[i + 1], b = grey.rgba[i + 2];
        greySpread = std::max({greySpread, std::abs(r - g), std::abs(g - b)});
        // Judges just clearly coloured pixels, where half and full grey differ visibly. A red of
        // 200 whose grey is 120 must show 160 at half intensity, give or take 2 for rounding.
        if (std::max({pr, pg, pb}) - std::min({pr, pg, pb}) > 60) {
            ++colourful;
            // Half way between the colour and its grey.
            EXPECT_NEAR(half.rgba[i], (pr + r) / 2.0, 2.0);
            EXPECT_NEAR(half.rgba[i + 1], (pg + g) / 2.0, 2.0);
        }
    }
    EXPECT_LE(greySpread, 1);
    // Without enough coloured pixels the comparisons in the loop would have proved nothing.
    EXPECT_GT(colourful, 500);

    // Back to 0 (an animation may do this at any time): the next frame is untouched again.
    effect->intensity = 0;
    EXPECT_EQ(MaxDifference(plain, Frame()), 0);
    // Still the value of the half-intensity frame, so the frame at 0 did not write to the
    // material.
    EXPECT_FLOAT_EQ(effect->EffectMaterial()->GetFloat("_bwBlend"), 0.5f);
}

} // namespace
} // namespace vexa::test
