#include "tests/support/RenderFixture.h"

#include "platform/render/CameraBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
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

    // Frames drawn before do not change the picture: an inactive renderer may skip them.
    renderer->SetActive(false);
    StepFrames(3);
    renderer->SetActive(true);
    const auto image = Frame();
    ASSERT_EQ(image.width, Screen::Width());
    const Vector3 at = camera->WorldToScreenPoint({2, 0, 0});
    const Color centre = image.At(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(centre.r, 0.35f);
    EXPECT_LT(centre.g, centre.r * 0.5f);
    // The other side of the picture shows the sky.
    const Color empty = image.At(Screen::Width() - static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_TRUE(Near(empty, camera->skyHorizon, 0.2f)) << empty.r << " " << empty.g << " " << empty.b;
}

// Fog fades lit surfaces with their distance from the camera: untouched before its start, wholly
// the fog colour past its end, and off again when its end is not beyond its start.
TEST_F(RendererTest, FogFadesFarLitSurfacesIntoItsColour) {
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    MakeMesh("Near", PrimitiveType::Cube, {0.9f, 0.2f, 0.2f, 1}, {-0.8f, 0, -5});
    MakeMesh("Far", PrimitiveType::Cube, {0.9f, 0.2f, 0.2f, 1}, {6, 0, 30});
    const Color fogColour{0.2f, 0.9f, 0.3f, 1};
    RenderSettings::fogColor = fogColour;
    auto pixel = [&](const Renderer::Capture& image, Vector3 world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    struct Case {
        float start, end;
        bool farFogged;
    };
    for (const Case c : {Case{10, 30, true}, Case{30, 30, false}, Case{30, 10, false}}) {
        RenderSettings::fogStart = c.start;
        RenderSettings::fogEnd = c.end;
        const auto image = Frame();
        EXPECT_GT(pixel(image, {-0.8f, 0, -5.5f}).r, pixel(image, {-0.8f, 0, -5.5f}).g + 0.1f)
            << c.start << " " << c.end;
        EXPECT_EQ(Near(pixel(image, {6, 0, 29.5f}), fogColour, 0.02f), c.farFogged) << c.start << " " << c.end;
    }
    RenderSettings::fogStart = RenderSettings::fogEnd = 0;
}

// Many copies of one mesh with one look are drawn in one call, each in its own colour.
TEST_F(RendererTest, RepeatedMeshesShareOneDrawAndKeepTheirColours) {
    Camera* camera = MakeCamera({0, 0, -20}, {0, 0, 0});
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    auto shared = Material::Create("Vexa/Unlit");
    std::vector<Vector3> spots;
    for (int i = 0; i < 100; ++i) {
        const int row = i / 10;
        const Vector3 at{static_cast<float>(i % 10) - 4.5f, static_cast<float>(row) * 1.6f - 7.2f, 0};
        SceneObject* o = Make("Cube");
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        o->AddComponent<MeshFilter>()->primitive = PrimitiveType::Cube;
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(shared);
        if (i % 2) r->GetMaterial()->color = {0, 0, 1, 1}; // its own copy, same look otherwise
        spots.push_back(at);
    }
    const auto image = Frame();
    EXPECT_LE(renderer->LastFrameStats().drawCalls, 2);
    EXPECT_EQ(renderer->LastFrameStats().instances, 100);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const Vector3 p = camera->WorldToScreenPoint(spots[i]);
        const Color c = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_TRUE(Near(c, i % 2 ? Color{0, 0, 1, 1} : Color{1, 1, 1, 1}, 0.02f)) << "cube " << i;
    }
}

// Sprites, transparent meshes and particles over a black background, each where it belongs.
TEST_F(RendererTest, SpritesTransparencyAndParticlesShowInTheirPlaces) {
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};

    SceneObject* coin = Make("Coin");
    coin->GetTransform().SetPosition({-2, 2, 0});
    auto* sprite = coin->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(Texture::FromRgba(2, 2, std::vector<std::uint8_t>(16, 255)), 2);
    sprite->color = {1, 0.8f, 0, 1};

    SceneObject* glass = MakeMesh("Glass", PrimitiveType::Quad, {1, 1, 1, 0.5f}, {2, 2, 0}, "Vexa/UnlitTransparent");

    SceneObject* burst = Make("Burst");
    burst->GetTransform().SetPosition({0, -2, 0});
    auto* particles = burst->AddComponent<ParticleSystem>();
    particles->startSpeed = {0, 0};
    particles->startSize = {1, 1};
    particles->endSize = 1;
    particles->endTint = {1, 1, 1, 1};
    particles->rateOverTime = 0;
    particles->bursts = {{0, 3}};
    particles->startColor = {0, 1, 0, 1};
    particles->shapeRadius = 0;

    const auto image = Frame();
    auto at = [&](Vector3 world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(Near(at({-2, 2, 0}), {1, 0.8f, 0, 1}, 0.02f));
    EXPECT_TRUE(Near(at({2, 2, 0}), {0.5f, 0.5f, 0.5f, 1}, 0.02f));
    EXPECT_GT(at({0, -2, 0}).g, 0.8f);
    EXPECT_TRUE(Near(at({0, 0, 0}), {0, 0, 0, 1}, 0.01f));
    // The quad faces the camera only from the front.
    glass->GetTransform().SetEulerAngles({0, 180, 0});
    glass->GetComponent<MeshRenderer>()->SharedMaterial()->shader = Shader::Find("Vexa/Unlit");
    const auto back = Frame();
    const Vector3 g = camera->WorldToScreenPoint({2, 2, 0});
    EXPECT_TRUE(Near(back.At(static_cast<int>(g.x), static_cast<int>(g.y)), {0, 0, 0, 1}, 0.01f));
}

// User-interface quads: over the camera's effects (sharp above the blur), font atlases as alpha,
// clip rectangles.
TEST_F(RendererTest, InterfaceQuadsDrawOnTopSharpAndClipped) {
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    camera->Object().AddComponent<CameraBlur>()->blendAmount = 1;
    auto atlas = Texture::FromR8(2, 1, {0, 255}); // left texel clear, right texel solid
    atlas->filterMode = FilterMode::Point;
    UiBatch& ui = renderer->Ui();
    ui.DrawRect({10, 10, 40, 40}, {0, 0, 1, 1}, {1, 0, 0, 1});
    ui.DrawRect({60, 10, 40, 40}, {0, 0, 1, 1}, {0, 0, 1, 1}, atlas.get());
    ui.PushClipRect({0, 100, 50, 100});
    ui.DrawRect({10, 120, 80, 20}, {0, 0, 1, 1}, {0, 1, 0, 1});
    ui.PopClipRect();
    const auto image = Frame();
    EXPECT_EQ(renderer->LastFrameStats().uiQuads, 3);
    EXPECT_TRUE(Near(image.At(11, 11), {1, 0, 0, 1}, 0.01f)); // no blur at its edge
    EXPECT_TRUE(Near(image.At(48, 48), {1, 0, 0, 1}, 0.01f));
    EXPECT_TRUE(Near(image.At(90, 30), {0, 0, 1, 1}, 0.01f)); // solid half of the atlas
    EXPECT_FALSE(Near(image.At(70, 30), {0, 0, 1, 1}, 0.3f)); // clear half shows the scene
    EXPECT_TRUE(Near(image.At(40, 130), {0, 1, 0, 1}, 0.01f));
    EXPECT_FALSE(Near(image.At(60, 130), {0, 1, 0, 1}, 0.3f)); // clipped away
    // The batch is emptied once drawn.
    EXPECT_EQ(ui.QuadCount(), 0u);
}

// A mesh without normals is lit by its faces as the camera sees them, like the same mesh with them.
TEST_F(RendererTest, MeshesWithoutNormalsAreLitByTheirFaces) {
    Camera* camera = MakeCamera({0, 0, -6}, {0, 0, 0});
    Make("Sun")->AddComponent<Light>()->GetTransform().SetEulerAngles({30, 40, 0});
    SceneObject* cube = MakeMesh("Cube", PrimitiveType::Cube, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0});
    cube->GetTransform().SetEulerAngles({25, 35, 0});
    const auto with = Frame();
    auto bare = std::make_shared<Mesh>(*Mesh::Builtin(PrimitiveType::Cube));
    bare->SetNormals({});
    cube->GetComponent<MeshFilter>()->SetMesh(bare);
    const auto without = Frame();
    // A spot on each of the three faces the camera sees.
    const Vector3 spots[] = {{0, 0, -0.5f}, {0, 0.5f, 0}, {-0.5f, 0, 0}, {0, -0.5f, 0}, {0.5f, 0, 0}};
    int seen = 0;
    for (const Vector3& local : spots) {
        const Vector3 world = cube->GetTransform().TransformPoint(local * 0.8f);
        const Vector3 normal = cube->GetTransform().TransformDirection(glm::normalize(local));
        if (glm::dot(normal, camera->GetTransform().Position() - world) <= 0) continue; // faces away
        ++seen;
        const Vector3 p = camera->WorldToScreenPoint(world);
        const Color a = with.At(static_cast<int>(p.x), static_cast<int>(p.y));
        const Color b = without.At(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_TRUE(Near(a, b, 0.02f)) << "face " << local.x << "," << local.y << "," << local.z << ": " << a.r
                                       << " vs " << b.r;
        EXPECT_GT(a.r, 0.15f);
    }
    EXPECT_EQ(seen, 3);
}

// Meshes wholly outside the view are not drawn; one that crosses the edge of the picture is.
TEST_F(RendererTest, MeshesOutsideTheViewAreSkipped) {
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    const Vector3 edge = camera->ViewportToWorldPoint({1, 0.5f, 10});
    MakeMesh("Behind", PrimitiveType::Cube, {1, 0, 0, 1}, {0, 0, -15});
    MakeMesh("FarLeft", PrimitiveType::Cube, {1, 0, 0, 1}, {-40, 0, 0});
    MakeMesh("BeyondFar", PrimitiveType::Sphere, {1, 0, 0, 1}, {0, 0, 2000});
    MakeMesh("OnTheEdge", PrimitiveType::Cube, {0, 0, 1, 1}, edge, "Vexa/Unlit")
        ->GetTransform()
        .SetLocalScale({2, 2, 2});
    const auto image = Frame();
    EXPECT_EQ(renderer->LastFrameStats().culled, 3);
    EXPECT_EQ(renderer->LastFrameStats().instances, 1);
    EXPECT_TRUE(Near(image.At(image.width - 2, image.height / 2), {0, 0, 1, 1}, 0.01f));
}

// A fine picture drawn much smaller shows its average colour, not a shimmer of its pixels.
TEST_F(RendererTest, ShrunkPicturesShowTheirAverage) {
    std::vector<std::uint8_t> checker(std::size_t{64} * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            std::uint8_t* p = &checker[static_cast<std::size_t>((y * 64 + x) * 4)];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    auto texture = Texture::FromRgba(64, 64, std::move(checker));
    auto draw = [&] {
        renderer->Ui().DrawRect({20, 20, 8, 8}, {0, 0, 1, 1}, {1, 1, 1, 1}, texture.get());
        return Frame().At(24, 24);
    };
    // Drawn first unfiltered, then filtered: the smaller copies are made when first needed.
    texture->filterMode = FilterMode::Point;
    const float sharp = draw().r;
    EXPECT_TRUE(sharp < 0.05f || sharp > 0.95f) << sharp;
    texture->filterMode = FilterMode::Bilinear;
    EXPECT_NEAR(draw().r, 0.5f, 0.1f);
}

} // namespace
} // namespace vexa::test
