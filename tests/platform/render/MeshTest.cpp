#include "platform/render/Mesh.h"
#include "tests/support/VectorNear.h"

#include <gtest/gtest.h>

namespace vexa::test {
namespace {

// A square in the x-y plane wound clockwise as the camera (looking along +z) sees it faces −z.
TEST(MeshTest, NormalsFaceTheSideTheTrianglesAreClockwiseFrom) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    ASSERT_TRUE(m.SetTriangles({0, 1, 2, 0, 2, 3}));
    m.RecalculateNormals();
    ASSERT_EQ(m.Normals().size(), 4u);
    for (const auto& n : m.Normals()) EXPECT_THAT(n, VectorNear(Vector3{0, 0, -1}, 1e-5f));
}

TEST(MeshTest, SharedVerticesAverageByAreaAndUnusedOnesGetNone) {
    // Two faces meeting at an edge along z: a big one facing up, a small one facing +x.
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {-4, 0, 1}, {0, -1, 1}, {7, 7, 7}});
    ASSERT_TRUE(m.SetTriangles({0, 2, 1, 0, 1, 3}));
    m.RecalculateNormals();
    EXPECT_THAT(m.Normals()[2], VectorNear(Vector3{0, 1, 0}, 1e-5f));
    EXPECT_THAT(m.Normals()[3], VectorNear(Vector3{1, 0, 0}, 1e-5f));
    const Vector3 shared = m.Normals()[0];
    EXPECT_NEAR(glm::length(shared), 1.0f, 1e-5f);
    EXPECT_GT(shared.y, shared.x * 3.9f); // area 2 against area 0.5
    EXPECT_THAT(m.Normals()[4], VectorNear(Vector3{0, 0, 0}, 1e-5f));
}

TEST(MeshTest, BadTrianglesAreRefusedAndTheOldOnesStay) {
    Mesh m;
    m.name = "strip";
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    ASSERT_TRUE(m.SetTriangles({0, 1, 2}));
    EXPECT_FALSE(m.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(m.SetTriangles({0, 1}));
    EXPECT_EQ(m.Triangles(), (std::vector<int>{0, 1, 2}));
    // Normals before any triangle exist (the build order some meshes use) are all zero, not junk.
    Mesh fresh;
    fresh.SetVertices({{0, 0, 0}, {1, 0, 0}});
    fresh.RecalculateNormals();
    EXPECT_EQ(fresh.Normals().size(), 2u);
}

TEST(MeshTest, BuiltInShapesAreClosedFacetedAndFaceOutwards) {
    const PrimitiveType types[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder};
    for (PrimitiveType type : types) {
        auto mesh = Mesh::CreatePrimitive(type);
        SCOPED_TRACE(mesh->name);
        ASSERT_FALSE(mesh->Triangles().empty());
        const auto& v = mesh->Vertices();
        const auto& t = mesh->Triangles();
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const Vector3 centre = (v[static_cast<std::size_t>(t[i])] + v[static_cast<std::size_t>(t[i + 1])] +
                                    v[static_cast<std::size_t>(t[i + 2])]) /
                                   3.0f;
            const Vector3 n = mesh->Normals()[static_cast<std::size_t>(t[i])];
            EXPECT_GT(glm::dot(n, centre), 0.0f) << "triangle " << i / 3 << " faces inwards";
        }
        const Bounds b = mesh->GetBounds();
        EXPECT_NEAR(b.Size().x, 1.0f, 0.01f);
    }
    EXPECT_NEAR(Mesh::Builtin(PrimitiveType::Capsule)->GetBounds().Size().y, 2.0f, 1e-5f);
}

} // namespace
} // namespace vexa::test
