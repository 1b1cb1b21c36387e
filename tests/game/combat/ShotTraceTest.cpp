/*
 * Checks the flat ribbon that Shot builds from tracePoints: mesh layout, width lost per frame,
 * restarts, material fades and loading from a template. The tests set the public tuning fields
 * first, then call StartDraw, which draws at once and leaves a routine redrawing on later frames,
 * and read the result from the MeshFilter's mesh or the renderer's material. Time moves when a
 * test steps frames or seconds, so draw counts and fade values can be worked out in advance. The
 * last test renders the ribbon through a camera and compares pixels.
 */
#include "game/combat/Shot.h"
#include "platform/data/SceneFile.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/TestScene.h"
#include "tests/support/VectorNear.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vexa::test {
namespace {

// A ribbon object as scene data builds one: mesh filter, mesh renderer with a see-through
// material, and the shot trace.
class ShotTrace : public TestScene {
protected:
    Shot* shot = nullptr;
    // Held by the fixture so that a test can compare it with the ribbon's own faded material; its
    // alpha has to stay 1 through a fade.
    std::shared_ptr<Material> sharedMaterial = Material::Create("Vexa/UnlitTransparent");

    void SetUp() override {
        SceneObject* o = Make("Trace");
        o->AddComponent<MeshFilter>();
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(sharedMaterial);
        shot = o->AddComponent<Shot>();
        StepFrames(1);
    }
    // Neither the filter nor its mesh is checked for null here, so callers run StartDraw first,
    // even for an empty path.
    const Mesh& RibbonMesh() const { return *shot->GetComponent<MeshFilter>()->GetMesh(); }
    // The ribbon's half-width at the end of its first segment (vertex 3 minus vertex 2, along z
    // for a path along x).
    float HalfWidthAlongX() const {
        // Vertices 2 and 3 are read unchecked. A finished ribbon has no vertices, so the thinning
        // loop tests VertexCount before it asks for a width.
        const auto& v = RibbonMesh().Vertices();
        return (v[3].z - v[2].z) / 2;
    }
};

TEST_F(ShotTrace, TwoPointsMakeATriangleFromAPointToFullWidthAtHeightOne) {
    shot->baseWidth = 0.5f;
    // The path lies at y = -3 but the vertices are expected at y = 1, so the points' own height is
    // ignored. baseWidth runs from the centre line to one edge: 0.5 puts the edges at z = -0.5 and
    // 0.5, a ribbon 1 wide.
    shot->tracePoints = {{0, -3, 0}, {10, -3, 0}};
    shot->StartDraw();
    const Mesh& mesh = RibbonMesh();
    // Four vertices per path point: 2 points give 8, though the single segment uses the first
    // four. The others stay at the origin and no triangle refers to them.
    ASSERT_EQ(mesh.VertexCount(), 8);
    EXPECT_THAT(mesh.Vertices()[0], VectorNear(Vector3{0, 1, 0}, 1e-5f));
    EXPECT_THAT(mesh.Vertices()[1], VectorNear(Vector3{0, 1, 0}, 1e-5f));
    EXPECT_THAT(mesh.Vertices()[2], VectorNear(Vector3{10, 1, -0.5f}, 1e-5f));
    EXPECT_THAT(mesh.Vertices()[3], VectorNear(Vector3{10, 1, 0.5f}, 1e-5f));
    for (std::size_t i = 4; i < 8; ++i) EXPECT_THAT(mesh.Vertices()[i], VectorNear(Vector3{0, 0, 0}, 1e-5f));
    // Vertices 0 and 1 coincide, so triangle 0, 1, 3 has no area and 0, 3, 2 is the one seen. The
    // index order matters: reversed, the normal would point down.
    EXPECT_EQ(mesh.Triangles(), (std::vector<int>{0, 1, 3, 0, 3, 2}));
    ASSERT_EQ(mesh.UVs().size(), 8u);
    // u is the index of the pair's first vertex over the vertex count, so vertices 2 and 3 get 2 /
    // 8 = 0.25; v alternates between 1 and 0.
    const std::vector<Vector2> uvs{{0, 1},    {0, 0},    {0.25f, 1}, {0.25f, 0},
                                   {0.5f, 1}, {0.5f, 0}, {0.75f, 1}, {0.75f, 0}};
    EXPECT_EQ(mesh.UVs(), uvs);
    // Flat in the horizontal plane and facing up, toward the camera above the field.
    ASSERT_EQ(mesh.Normals().size(), 8u);
    EXPECT_NEAR(mesh.Normals()[3].y, 1.0f, 1e-5f);
}

TEST_F(ShotTrace, LaterSegmentsAreQuadsOfTheirOwnPerpendicular) {
    // Right along +x, then a turn to +z.
    shot->baseWidth = 1;
    shot->tracePoints = {{0, 4, 0}, {4, 4, 0}, {4, 4, 6}};
    shot->StartDraw();
    const Mesh& mesh = RibbonMesh();
    ASSERT_EQ(mesh.VertexCount(), 12);
    // Second segment: s = +z, perpendicular (−1, 0, 0); it starts at full width.
    EXPECT_THAT(mesh.Vertices()[4], VectorNear(Vector3{5, 1, 0}, 1e-5f));
    // A direction (x, z) has the perpendicular (-z, x). The even vertex subtracts width times it
    // and the odd one adds it, hence x = 4 + 1 = 5 and 4 - 1 = 3.
    EXPECT_THAT(mesh.Vertices()[5], VectorNear(Vector3{3, 1, 0}, 1e-5f));
    EXPECT_THAT(mesh.Vertices()[6], VectorNear(Vector3{5, 1, 6}, 1e-5f));
    EXPECT_THAT(mesh.Vertices()[7], VectorNear(Vector3{3, 1, 6}, 1e-5f));
    // Segments do not share vertices at the corner (4, 1, 0): the first ends at z = -1 and 1,
    // while the second starts at x = 5 and 3.
    EXPECT_EQ(mesh.Triangles(), (std::vector<int>{0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6}));
    EXPECT_FLOAT_EQ(mesh.UVs()[10].x, 10.0f / 12);
    EXPECT_FLOAT_EQ(mesh.UVs()[11].y, 0);
}

TEST_F(ShotTrace, ThinsEveryFrameUntilGoneThenClears) {
    shot->baseWidth = 0.5f;
    shot->thinningRatio = 0.9f;
    shot->tracePoints = {{0, 0, 0}, {10, 0, 0}};
    shot->StartDraw();
    int draws = 0;
    float expected = 0.5f;
    // StartDraw has already drawn once, so the first pass sees the full 0.5 before a frame is
    // stepped. The cap of 1000 ends the loop should the ribbon never clear.
    while (RibbonMesh().VertexCount() > 0 && draws < 1000) {
        ++draws;
        ASSERT_NEAR(HalfWidthAlongX(), expected, 1e-6f) << "draw " << draws;
        expected *= 0.9f;
        StepFrames(1);
    }
    // Draw n has half-width 0.5 * 0.9^(n - 1): about 0.0021 at draw 53 and 0.0019 at a 54th, so
    // the cutoff lies between the two. Changing the cutoff or the ratio changes this count.
    EXPECT_EQ(draws, 53);
    EXPECT_TRUE(RibbonMesh().Triangles().empty());
    EXPECT_FALSE(shot->IsRoutineRunning("DrawAndThin"));
}

TEST_F(ShotTrace, DrawsFromItsSnapshotAndARestartResetsTheWidth) {
    shot->baseWidth = 0.5f;
    shot->thinningRatio = 0.5f;
    shot->tracePoints = {{0, 0, 0}, {10, 0, 0}};
    shot->StartDraw();
    // Added after StartDraw, so the running draw must not pick it up: two frames later there are
    // still 8 vertices, and the width is 0.5 * 0.5 * 0.5 = 0.125.
    shot->tracePoints.push_back({10, 0, 10});
    StepFrames(2);
    EXPECT_EQ(RibbonMesh().VertexCount(), 8);
    EXPECT_NEAR(HalfWidthAlongX(), 0.125f, 1e-6f);

    // The restart takes a new copy of the path, now 3 points and 12 vertices, and begins again at
    // baseWidth instead of going on from 0.125.
    shot->StartDraw();
    EXPECT_EQ(RibbonMesh().VertexCount(), 12);
    EXPECT_NEAR(HalfWidthAlongX(), 0.5f, 1e-6f);
    StepFrames(20);
    EXPECT_EQ(RibbonMesh().VertexCount(), 0);
}

TEST_F(ShotTrace, FewerThanTwoPointsDrawNothing) {
    for (const std::vector<Vector3>& path : {std::vector<Vector3>{}, std::vector<Vector3>{{1, 0, 1}}}) {
        shot->tracePoints = path;
        shot->StartDraw();
        EXPECT_EQ(RibbonMesh().VertexCount(), 0);
        EXPECT_TRUE(RibbonMesh().Triangles().empty());
    }
}

TEST_F(ShotTrace, WithoutThinningItRedrawsUntilTheObjectGoes) {
    // A ratio of 1 never shrinks the width, so the routine has no end of its own and destroying
    // the object has to stop it.
    shot->thinningRatio = 1;
    shot->baseWidth = 0.3f;
    shot->tracePoints = {{0, 0, 0}, {0, 0, 5}};
    shot->StartDraw();
    StepFrames(300);
    EXPECT_TRUE(shot->IsRoutineRunning("DrawAndThin"));
    EXPECT_EQ(RibbonMesh().VertexCount(), 8);
    EXPECT_FLOAT_EQ(shot->Width(), 0.3f);
    scene.Destroy(&shot->Object());
    StepFrames(1);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(ShotTrace, FadesItsOwnMaterialAlphaLinearly) {
    auto* renderer = shot->GetComponent<MeshRenderer>();
    // Half alpha after 0.75 s fits a linear rise over 1.5 s, so 1.55 s in total is past the end.
    // The tolerance allows for time moving in whole frames.
    shot->FadeIn();
    StepSeconds(0.75);
    EXPECT_NEAR(renderer->GetMaterial()->color.a, 0.5f, 0.02f);
    EXPECT_EQ(renderer->GetMaterial()->color.r, 1.0f);
    StepSeconds(0.8);
    EXPECT_FLOAT_EQ(renderer->GetMaterial()->color.a, 1.0f);

    // Fading out is quicker: half gone at 0.35 s means 0.7 s in all, and 0.75 s is past it.
    shot->FadeOut();
    StepSeconds(0.35);
    EXPECT_NEAR(renderer->GetMaterial()->color.a, 0.5f, 0.03f);
    StepSeconds(0.4);
    EXPECT_FLOAT_EQ(renderer->GetMaterial()->color.a, 0.0f);
    // Other ribbons sharing the material keep theirs.
    EXPECT_FLOAT_EQ(sharedMaterial->color.a, 1.0f);

    // The fade belongs to the object: cancelling its tweens stops it.
    shot->FadeIn();
    EXPECT_EQ(engine.GetTweens().CountBoundTo(shot->Object().Id()), 1u);
    engine.GetTweens().CancelBoundTo(shot->Object().Id());
    // Left running, the fade would be at about 0.5 / 1.5 = 0.33 by now; an alpha still near 0
    // shows that the cancel took effect.
    StepSeconds(0.5);
    EXPECT_LT(renderer->GetMaterial()->color.a, 0.05f);
}

TEST_F(ShotTrace, TemplateFilesSetItsTuning) {
    constexpr const char* kTemplate = R"({"name": "Trace", "components": [
        {"type": "MeshFilter"}, {"type": "MeshRenderer"},
        {"type": "Shot", "fields": {"thinningRatio": 0.8, "baseWidth": 0.25, "tracePoints": [[0, 0, 0], [0, 0, 2]]}}]})";
    std::vector<AssetError> errors;
    SceneObject* trace = SceneFile::ParseTemplate(scene, kTemplate, "Trace.json", errors);
    ASSERT_NE(trace, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    auto* loaded = trace->GetComponent<Shot>();
    EXPECT_FLOAT_EQ(loaded->thinningRatio, 0.8f);
    EXPECT_FLOAT_EQ(loaded->baseWidth, 0.25f);
    EXPECT_EQ(loaded->tracePoints.size(), 2u);
}

// Seen as the walking game's camera sees the field: from above and behind.
class ShotTraceOnScreen : public RenderScene {};

TEST_F(ShotTraceOnScreen, TheRibbonFacesTheCameraAndFadesOutOfSight) {
    Camera* camera = MakeCamera({8, 8, -6}, {8, 1, 0});
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    SceneObject* o = Make("Trace");
    o->AddComponent<MeshFilter>();
    // One-sided first: only a ribbon facing the camera shows.
    auto* meshRenderer = o->AddComponent<MeshRenderer>();
    meshRenderer->SetSharedMaterial(Material::Create("Vexa/Unlit"));
    auto* shot = o->AddComponent<Shot>();
    // Keeps the ribbon at full width over the many frames of the fade, so a darker pixel can be
    // put down to alpha and not to thinning.
    shot->thinningRatio = 1;
    shot->baseWidth = 0.5f;
    shot->tracePoints = {{0, 0, 0}, {10, 0, 0}};
    shot->StartDraw();

    // Both points are at the ribbon's height, y = 1. At x = 9 the half-width has grown to 0.45, so
    // z = 0 is on the centre line and z = 1.5 well outside.
    const Vector3 wide = camera->WorldToScreenPoint({9, 1, 0});
    const Vector3 beside = camera->WorldToScreenPoint({9, 1, 1.5f});
    auto at = [](const Renderer::Capture& image, Vector3 p) {
        return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const auto drawn = Frame();
    EXPECT_TRUE(Near(at(drawn, wide), {1, 1, 1, 1}, 0.05f));
    EXPECT_TRUE(Near(at(drawn, beside), {0, 0, 0, 1}, 0.05f));

    meshRenderer->SetSharedMaterial(Material::Create("Vexa/UnlitTransparent"));
    shot->FadeOut();
    StepSeconds(0.35);
    // White at alpha 0.5 over the black background gives about 0.5 in the red channel.
    const Color half = at(Frame(), wide);
    EXPECT_NEAR(half.r, 0.5f, 0.06f);
    StepSeconds(0.4);
    EXPECT_TRUE(Near(at(Frame(), wide), {0, 0, 0, 1}, 0.05f));
}

} // namespace
} // namespace vexa::test
