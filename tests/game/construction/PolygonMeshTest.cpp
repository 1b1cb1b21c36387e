#include "game/construction/PolygonMesh.h"
#include "game/objects/Glass.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/TestScene.h"

#include <gmock/gmock.h>

namespace vexa::test {
namespace {

using ::testing::ElementsAre;

const std::vector<Vector2> kSquare{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
const std::vector<Vector2> kClockwiseSquare{{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};

class PolygonMeshTest : public TestScene {
protected:
    PolygonMeshTest() { Physics2D::Install(engine); }

    // A block at the origin whose mesh is built as it is created, like a level's scenery.
    PolygonMesh* Block(std::vector<Vector2> outline, bool surface = false, Vector3 at = {0, 0, 0}) {
        SceneObject* source = scene.CreateTemplate("Block");
        source->GetTransform().SetPosition(at);
        source->AddComponent<PolygonCollider2D>()->SetPoints(std::move(outline));
        source->AddComponent<MeshFilter>();
        source->AddComponent<MeshRenderer>();
        source->AddComponent<PolygonMesh>()->dontDrawSurface = !surface;
        return scene.Instantiate(*source)->GetComponent<PolygonMesh>();
    }
    static const Mesh& MeshOf(const Component& c) { return *c.GetComponent<MeshFilter>()->GetMesh(); }
    static std::vector<Vector2> Outline(const Component& c) { return c.GetComponent<PolygonCollider2D>()->Points(); }
};

TEST(PolygonMeshRotationDiff, WrapsOnce) {
    struct Case {
        float a, b, expected;
    };
    for (const Case c : {Case{3.0f, -3.0f, -0.2831855f}, Case{-3.0f, 3.0f, 0.2831855f}, Case{1.0f, 0.5f, 0.5f},
                         Case{0.5f, -0.5f, 1.0f}, Case{0.0f, 3.1415927f, -3.1415927f}}) {
        EXPECT_NEAR(PolygonMesh::RotationDiff(c.a, c.b), c.expected, 1e-6f) << c.a << " " << c.b;
    }
}

TEST_F(PolygonMeshTest, SquareCountsCapCornerAndTheTopRun) {
    PolygonMesh* block = Block(kSquare);
    const Mesh& mesh = MeshOf(*block);
    ASSERT_EQ(mesh.VertexCount(), 36);
    EXPECT_EQ(mesh.Triangles().size(), 54u);
    EXPECT_EQ(block->depthMin, 0.35f);
    EXPECT_EQ(block->depthMax, 0.65f);
    EXPECT_EQ(block->bevelSize, 0.18f);
    const Vector3 cap = mesh.Vertices()[0];
    EXPECT_FLOAT_EQ(cap.x, -0.37272078f);
    EXPECT_FLOAT_EQ(cap.y, -0.37272078f);
    EXPECT_GE(-cap.z, 0.35f);
    EXPECT_LE(-cap.z, 0.65f);
    // The side wall of the same point spans the same depth behind.
    EXPECT_FLOAT_EQ(mesh.Vertices()[5].z, -cap.z);
    EXPECT_FLOAT_EQ(mesh.Vertices()[1].z, 0.18f + cap.z);
    EXPECT_THAT(block->HorizSurfaces(), ElementsAre(ElementsAre(2, 3)));
    // The cap's two triangles name cap vertices only, and texture one tile per 2 units there.
    for (std::size_t i = 48; i < 54; ++i) EXPECT_EQ(mesh.Triangles()[i] % 9, 0);
    EXPECT_EQ(block->Uvs()[9], Vector2(0.25f, -0.25f));
    EXPECT_EQ(block->Uvs()[1], Vector2(0, 0));
}

TEST_F(PolygonMeshTest, ClockwiseSquareInsetsOutwardAndFindsTheBottomEdge) {
    PolygonMesh* block = Block(kClockwiseSquare);
    const Mesh& mesh = MeshOf(*block);
    const float outside = -0.5f - 0.18f * 0.70710677f;
    EXPECT_NEAR(mesh.Vertices()[0].x, outside, 1e-6f);
    EXPECT_NEAR(mesh.Vertices()[0].y, outside, 1e-6f);
    EXPECT_NEAR(mesh.Vertices()[18].x, -outside, 1e-6f);
    EXPECT_THAT(block->HorizSurfaces(), ElementsAre(ElementsAre(3, 0)));
    EXPECT_EQ(mesh.Triangles().size(), 54u);
}

// Which edges count as the top: runs across point 0 join, a run ending at 0 alone stays alone.
TEST_F(PolygonMeshTest, RunsAcrossTheFirstPoint) {
    // Points 3 -> 4 -> 0 -> 1 run leftwards along the top; 1 -> 2 and 2 -> 3 are not tops.
    PolygonMesh* wrap = Block({{2, 2}, {1, 2}, {0, 0}, {5, 0}, {4, 1}});
    EXPECT_THAT(wrap->HorizSurfaces(), ElementsAre(ElementsAre(3, 4, 0, 1)));
    // Only the closing edge 3 -> 0 is on top: its run is a run of its own.
    PolygonMesh* last = Block({{0, 2}, {0, 0}, {2, 0}, {2, 2}});
    EXPECT_THAT(last->HorizSurfaces(), ElementsAre(ElementsAre(3, 0)));
    // Slopes: (-1, 1) is still a top, (-1, 1.5) is not, nothing running right is.
    PolygonMesh* slopes = Block({{0, 0}, {6, 0}, {6, 1}, {5, 2}, {4, 3.5f}, {3, 3.5f}, {0, 3}});
    EXPECT_THAT(slopes->HorizSurfaces(), ElementsAre(ElementsAre(2, 3), ElementsAre(4, 5, 6)));
}

TEST_F(PolygonMeshTest, StraightThroughPointBetweenEqualNeighboursIsNotInset) {
    // Point 1 has neighbours 1 and 2 away on one line: its direction leans toward the farther one.
    PolygonMesh* block = Block({{-1, 0}, {0, 0}, {2, 0}, {0.5f, 2}});
    const std::vector<Vector2> p = Outline(*block);
    const Mesh& mesh = MeshOf(*block);
    EXPECT_NEAR(mesh.Vertices()[9].x, p[1].x + 0.18f, 1e-6f);
    EXPECT_NEAR(mesh.Vertices()[9].y, p[1].y, 1e-6f);
    // Equal neighbours on a line: zero direction, the cap vertex is the outline point.
    PolygonMesh* even = Block({{-1, 0}, {0, 0}, {1, 0}, {0, 2}});
    const std::vector<Vector2> q = Outline(*even);
    EXPECT_NEAR(MeshOf(*even).Vertices()[9].x, q[1].x, 1e-6f);
    EXPECT_NEAR(MeshOf(*even).Vertices()[9].y, q[1].y, 1e-6f);
}

TEST_F(PolygonMeshTest, GlassHasNoTops) {
    SceneObject* source = scene.CreateTemplate("Pane");
    source->AddComponent<PolygonCollider2D>()->SetPoints(kSquare);
    source->AddComponent<MeshFilter>();
    source->AddComponent<Glass>();
    PolygonMesh* pane = scene.Instantiate(*source)->AddComponent<PolygonMesh>();
    EXPECT_TRUE(pane->HorizSurfaces().empty());
    EXPECT_EQ(pane->GetTransform().ChildCount(), 0u); // no strip, no decoration
    EXPECT_EQ(MeshOf(*pane).VertexCount(), 36);
}

TEST_F(PolygonMeshTest, PivotMovesToTheOutlineCentre) {
    PolygonMesh* block = Block({{1, 1}, {3, 1}, {3, 2}, {1, 2}}, false, {10, 0, 2});
    EXPECT_EQ(block->GetTransform().Position(), Vector3(12, 1.5f, 2));
    EXPECT_EQ(Outline(*block)[0], Vector2(-1, -0.5f));
}

TEST_F(PolygonMeshTest, DepthDefaultsOverrideTheTemplatesMinimum) {
    SceneObject* source = scene.CreateTemplate("Tpl");
    source->AddComponent<PolygonCollider2D>()->SetPoints(kSquare);
    source->AddComponent<MeshFilter>();
    auto* settings = source->AddComponent<PolygonMesh>();
    settings->depthMin = 2;
    PolygonMesh* built = scene.Instantiate(*source)->GetComponent<PolygonMesh>();
    EXPECT_EQ(built->depthMin, 0.35f);
    EXPECT_EQ(built->depthMax, 0.65f);
    // A template's own depths hold: every depth lies between them.
    settings->depthMin = 1;
    settings->depthMax = 1.5f;
    built = scene.Instantiate(*source)->GetComponent<PolygonMesh>();
    for (int i = 0; i < 4; ++i) {
        const float d = built->GetComponent<MeshFilter>()->GetMesh()->Vertices()[static_cast<std::size_t>(9 * i + 5)].z;
        EXPECT_GE(d, 1.0f);
        EXPECT_LE(d, 1.5f);
    }
}

TEST_F(PolygonMeshTest, TwoPointStripProfileAndEnds) {
    PolygonMesh* block = Block(kSquare, true);
    Transform* strip = block->GetTransform().GetChild(0);
    ASSERT_NE(strip, nullptr);
    const Mesh& mesh = *strip->Object().GetComponent<MeshFilter>()->GetMesh();
    ASSERT_EQ(mesh.VertexCount(), 32);
    EXPECT_EQ(mesh.Triangles().size(), 60u);
    EXPECT_EQ(block->VerticesCount(), 2);
    const auto& v = mesh.Vertices();
    // A = (0.5, 0.5) shifted to (0.501, 0.501) with NA up the right side; B to (-0.501, 0.501)
    // with NB from the shifted end along the left side, reversed.
    const Vector2 nb = Normalized(Vector2{-0.001f, 1.001f});
    EXPECT_NEAR(nb.x, -0.000999f, 1e-6f);
    EXPECT_NEAR(v[0].x, 0.501f, 1e-6f);
    EXPECT_NEAR(v[0].y, 0.503f, 1e-6f);
    EXPECT_NEAR(v[1].x, -0.501f + 0.002f * nb.x, 1e-6f);
    EXPECT_NEAR(v[1].y, 0.501f + 0.002f * nb.y, 1e-6f);
    // Widths in [0.3, 0.45]: back at +w, front at -w, lip 1.1 w forward.
    EXPECT_GE(v[0].z, 0.3f);
    EXPECT_LE(v[0].z, 0.45f);
    EXPECT_FLOAT_EQ(v[2].z, -v[0].z);
    EXPECT_FLOAT_EQ(v[6].z, -1.1f * v[0].z);
    EXPECT_NEAR(v[6].y, 0.501f - 0.07f, 1e-6f);
    // One segment: the same thickness at both ends.
    EXPECT_NEAR(0.501f - v[10].y, (0.501f - v[11].y) / nb.y, 1e-5f);
    EXPECT_GE(0.501f - v[10].y, 0.15f);
    EXPECT_LE(0.501f - v[10].y, 0.24f);
    // The caps: S5 mirrors S4 (entry 14) 0.002 to the right, E7 mirrors E2 (entry 7) to the left.
    EXPECT_NEAR(v[21].x, v[14].x + 0.002f, 1e-6f);
    EXPECT_FLOAT_EQ(v[21].z, -v[14].z);
    EXPECT_NEAR(v[31].x, v[7].x - 0.002f, 1e-6f);
    EXPECT_THAT(std::vector<int>(mesh.Triangles().begin(), mesh.Triangles().begin() + 6),
                ElementsAre(0, 2, 1, 1, 2, 3));
    EXPECT_THAT(std::vector<int>(mesh.Triangles().end() - 3, mesh.Triangles().end()), ElementsAre(31, 29, 30));
}

// Where the top of the block lies on another object's fixed collider, the strip narrows to 0.3;
// over loose bodies it keeps its width.
TEST_F(PolygonMeshTest, StripNarrowsOnFixedSceneryOnly) {
    SceneObject* wall = Make("Wall");
    wall->GetTransform().SetPosition({0.5f, 0.5f, 0});
    wall->AddComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
    SceneObject* crate = Make("Crate");
    crate->GetTransform().SetPosition({-0.5f, 0.5f, 0});
    crate->AddComponent<Rigidbody2D>();
    crate->AddComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
    PolygonMesh* block = Block(kSquare, true);
    const auto& v = block->GetTransform().GetChild(0)->Object().GetComponent<MeshFilter>()->GetMesh()->Vertices();
    EXPECT_GE(v[0].z, 0.09f);
    EXPECT_LE(v[0].z, 0.135f);
    EXPECT_GE(v[1].z, 0.3f);
    EXPECT_LE(v[1].z, 0.45f);
}

} // namespace
} // namespace vexa::test
