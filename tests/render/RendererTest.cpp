/*
 * Renders one lit cube and checks that it appears at the pixel the camera's own projection
 * predicts, with sky on the opposite side of the picture.
 */
#include "tests/render/RenderFixture.h"

#include "platform/window/Screen.h"

namespace vexa::test {
namespace {

class RendererTest : public RenderScene {};

TEST_F(RendererTest, LitCubeShowsWhereTheCameraSeesIt) {
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    SceneObject* sun = Make("Sun");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    SceneObject* cube = MakeMesh("Cube", PrimitiveType::Cube, {0.9f, 0.2f, 0.2f, 1}, {2, 0, 0});
    cube->GetTransform().SetEulerAngles({20, 30, 0});

    const auto image = Frame();
    renderer->SaveScreenshot("/tmp/render-cube.png");
    ASSERT_EQ(image.width, Screen::Width());
    const Vector3 at = camera->WorldToScreenPoint({2, 0, 0});
    const Color centre = image.At(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(centre.r, 0.35f);
    // Comparing with red makes the check depend less on brightness: the tint has 0.2 green to 0.9
    // red.
    EXPECT_LT(centre.g, centre.r * 0.5f);
    // The other side of the picture shows the sky.
    const Color empty = image.At(Screen::Width() - static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_TRUE(Near(empty, camera->skyHorizon, 0.2f)) << empty.r << " " << empty.g << " " << empty.b;
}

} // namespace
} // namespace vexa::test
