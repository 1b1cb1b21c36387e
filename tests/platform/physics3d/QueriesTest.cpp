/*
 * Checks Physics::Raycast, OverlapSphere and CheckSphere against small scenes whose surfaces sit
 * at known coordinates. The static query calls take no engine, so the engine and its Physics3D
 * world have to exist before a query is made. A parameterized suite runs the same ray checks on
 * box, sphere, capsule and mesh; the plain tests cover masks, triggers, result order, moving
 * bodies and destruction. New colliders are queried without a step, while changes of scale,
 * rotation or layer are followed by Steps before the next query.
 */
#include "tests/platform/physics3d/Physics3DFixture.h"

#include "platform/scene/Layers.h"

namespace vexa::testing {
namespace {

// A closed cube of edge 1 around the origin, triangles counter-clockwise seen from outside.
void CubeMesh(MeshCollider& mesh) {
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z, so vertex 5 (binary 101) is
    // (0.5, -0.5, 0.5). The triangle list below relies on this numbering.
    std::vector<Vector3> v;
    v.reserve(8);
    for (int i = 0; i < 8; ++i) {
        v.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    // The first two triangles form the face at z = -0.5, which the rays along +z meet. For 0, 2, 1
    // the edges (0, 1, 0) and (1, 0, 0) have the cross product (0, 0, -1), which points out of the
    // cube.
    mesh.SetMesh(v, {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
}

struct ShapeCase {
    const char* name;
    Collider::Shape shape;
    float frontFace; // distance from (0, 0, 0) along +z to the target's surface
};

class Ray3DAgainstShape : public Physics3DFixture, public ::testing::WithParamInterface<ShapeCase> {
protected:
    // The target (extent 1 along z) centred at z = 5, a wall behind it at z = 10.
    SceneObject* Target() {
        SceneObject* o = Make("target", {0, 0, 5});
        switch (GetParam().shape) {
        case Collider::Shape::Box: o->AddComponent<BoxCollider>(); break;
        case Collider::Shape::Sphere: o->AddComponent<SphereCollider>(); break;
        case Collider::Shape::Capsule: {
            auto* c = o->AddComponent<CapsuleCollider>();
            // Height 1 is twice the radius, so no cylinder is left between the caps: the capsule
            // is a ball of radius 0.5 with its front at z = 4.5, and the 90 degree turn in a later
            // test does not change its depth.
            c->direction = 2;
            c->height = 1.0f;
            c->radius = 0.5f;
            break;
        }
        case Collider::Shape::Mesh: CubeMesh(*o->AddComponent<MeshCollider>()); break;
        }
        // The box is 1 deep, so its front face is at 10.5 - 0.5 = 10. A ray that skips the target
        // reports the wall, which tells skipping apart from finding nothing.
        StaticBox("wall", {0, 0, 10.5f}, {4, 4, 1});
        return o;
    }
};

TEST_P(Ray3DAgainstShape, HitsTheFrontFaceWithItsNormal) {
    Target();
    RaycastHit hit;
    // The direction has length 2, yet the distance is expected in world units: 4.5, not 2.25.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "target");
    EXPECT_NEAR(hit.distance, GetParam().frontFace, 1e-4f);
    EXPECT_NEAR(hit.point.z, GetParam().frontFace, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, GetParam().frontFace - 0.01f));
}

TEST_P(Ray3DAgainstShape, OriginInsideIsNotReported) {
    Target();
    // From the centre and from just inside the back surface: the target is skipped, the wall is hit.
    for (float z : {5.0f, 5.49f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, z}, {0, 0, 1}, hit)) << z;
        EXPECT_EQ(hit.collider->Object().Name(), "wall") << z;
        EXPECT_NEAR(hit.distance, 10.0f - z, 1e-4f);
    }
    // A ray leaving sideways out of the target meets nothing.
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {1, 0, 0}, hit, 100));
}

TEST_P(Ray3DAgainstShape, RotatedAndScaledTargetsAreHitWhereTheyAre) {
    SceneObject* t = Target();
    t->GetTransform().SetLocalScale({2, 2, 2});
    t->GetTransform().SetEulerAngles({0, 90, 0});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // Scaling by 2 about the centre doubles the half depth from 0.5 to 1, so the front moves from
    // 4.5 to 5 - 2 * 0.5 = 4.
    EXPECT_NEAR(hit.distance, 5.0f - 2.0f * (5.0f - GetParam().frontFace), 1e-3f);
}

// A shape built at one scale follows a later change of scale above it: a parent scaled, or the
// target moved (keeping its local values) under a parent that is scaled already.
TEST_P(Ray3DAgainstShape, AScaleChangeAboveAShapeAtRunTimeReshapesIt) {
    for (bool reparent : {false, true}) {
        SCOPED_TRACE(reparent);
        SceneObject* holder = Make("holder", {0, 0, 0});
        SceneObject* t = Target();
        t->GetTransform().SetParent(&holder->GetTransform());
        Steps(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.distance, GetParam().frontFace, 1e-3f);
        SceneObject* scaled = holder;
        if (reparent) {
            scaled = Make("scaled", {0, 0, 0});
            scaled->GetTransform().SetLocalScale({2, 2, 2});
            Steps(1);
            // With its local z of 5 kept under a scale of 2, the target's centre lands at z = 10
            // and its front at 9, the same place as when the holder is scaled. That is still in
            // front of the wall at 10.
            t->GetTransform().SetParent(&scaled->GetTransform(), false);
        } else {
            holder->GetTransform().SetLocalScale({2, 2, 2});
        }
        Steps(1);
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.distance, 2.0f * GetParam().frontFace, 1e-3f);
        engine.GetScene().Destroy(holder);
        if (scaled != holder) engine.GetScene().Destroy(scaled);
        Steps(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Ray3DAgainstShape,
                         ::testing::Values(ShapeCase{"Box", Collider::Shape::Box, 4.5f},
                                           ShapeCase{"Sphere", Collider::Shape::Sphere, 4.5f},
                                           ShapeCase{"Capsule", Collider::Shape::Capsule, 4.5f},
                                           ShapeCase{"Mesh", Collider::Shape::Mesh, 4.5f}),
                         [](const auto& param) { return std::string(param.param.name); });

using Queries3D = Physics3DFixture;

TEST_F(Queries3D, MaskSkipsLayersAndTriggersCanBeIgnored) {
    StaticBox("onGun", {0, 0, 3}, {1, 1, 1}, 10);
    SceneObject* trigger = StaticBox("trigger", {0, 0, 6}, {1, 1, 1});
    trigger->GetComponent<BoxCollider>()->isTrigger = true;
    StaticBox("back", {0, 0, 9}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "onGun");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, ~Layers::Bit(10)));
    EXPECT_EQ(hit.collider->Object().Name(), "trigger");
    ASSERT_TRUE(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, ~Layers::Bit(10), QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->Object().Name(), "back");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, Layers::Bit(5)));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)); // no direction, no ray
}

TEST_F(Queries3D, LayerChangesReachTheQueriesAtTheNextStep) {
    SceneObject* box = StaticBox("box", {0, 0, 3}, {1, 1, 1});
    const std::uint32_t mask = ~Layers::Bit(8);
    RaycastHit hit;
    // The new box is found although no step has run since its creation; it is on layer 0, which
    // the mask lets through.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10, mask));
    box->SetLayer(8);
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10, mask));
}

TEST_F(Queries3D, SphereOverlapFindsTouchingCollidersInCreationOrder) {
    StaticBox("far", {10, 0, 0}, {1, 1, 1});
    StaticBox("box", {2, 0, 0}, {1, 1, 1});                                 // surface at x = 1.5
    Make("ball", {0, 2, 0})->AddComponent<SphereCollider>()->radius = 0.5f; // surface at y = 1.5
    auto* capsule = Make("capsule", {-1.0f, 0, 0})->AddComponent<CapsuleCollider>();
    capsule->radius = 0.2f;                         // surface at x = -0.8
    StaticBox("dead", {0, -1.2f, 0}, {1, 1, 1}, 8); // surface at y = -0.7

    auto names = [](const std::vector<Collider*>& list) {
        std::vector<std::string> out;
        out.reserve(list.size());
        for (Collider* c : list) out.push_back(c->Object().Name());
        return out;
    };
    // Touching counts: box and ball lie exactly 1.5 away. The list follows creation order, not
    // distance, as the dead box, only 0.7 away, comes last.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.5f)),
              (std::vector<std::string>{"box", "ball", "capsule", "dead"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.49f)), (std::vector<std::string>{"capsule", "dead"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.5f, ~Layers::Bit(8))),
              (std::vector<std::string>{"box", "ball", "capsule"}));
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.8f));
    // The nearest surface is the dead box at 0.7. With its layer masked out the nearest is the
    // capsule at 0.8, beyond the 0.75 of the next check.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.69f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.75f, ~Layers::Bit(8)));
}

TEST_F(Queries3D, SphereOverlapSeesMeshesAndMovingBodies) {
    CubeMesh(*Make("mesh", {0, 0, 0})->AddComponent<MeshCollider>());
    EXPECT_TRUE(Physics::CheckSphere({0, 0.6f, 0}, 0.11f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0.7f, 0}, 0.1f));

    Rigidbody* body = BoxBody("faller", {5, 10, 0});
    Steps(50); // a second of free fall: about 4.9 m
    const float y = body->Position().y;
    EXPECT_LT(y, 5.5f);
    // The small sphere lies wholly inside the box and still counts, unlike a ray that starts
    // inside a collider.
    EXPECT_TRUE(Physics::CheckSphere({5, y, 0}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({5, 10, 0}, 0.1f));
}

TEST_F(Queries3D, DestroyedCollidersVanishAtOnce) {
    SceneObject* box = StaticBox("box", {0, 0, 3}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    Destroy(box);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 3}, 0.1f));
    // Queries drop the box right after Destroy; the world's object count is checked once a frame
    // has run.
    engine.Frame(Engine::kHeadlessFrameTime);
    EXPECT_EQ(physics->WorldObjectCount(), 0u);
}

TEST(Layers3D, NamesAndMasksFromTheProjectFile) {
    Engine engine(EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS});
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("dead"), 8);
    EXPECT_EQ(Layers::NameToLayer("spikes"), 13);
    EXPECT_EQ(Layers::NameToLayer("nothing"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1); // unnamed slots are not a layer called ""
    EXPECT_EQ(Layers::LayerToName(12), "humanBody");
    // An unknown name adds no bit: layers 8 and 10 give 256 + 1024 = 1280.
    EXPECT_EQ(Layers::GetMask({"dead", "gun", "nothing"}), (1u << 8) | (1u << 10));
}

TEST(Physics3DOnDemand, AnEngineWithoutAWorldGetsItsOwnOnFirstUse) {
    // Engines made one after another (often at the same address) must not share a world.
    for (int run = 0; run < 2; ++run) {
        Engine engine;
        EXPECT_EQ(Physics3D::Find(engine), nullptr);
        // Adding the first collider brings the world into being: Find gives null before it and a
        // world after it, and Install then returns that world instead of a second one.
        engine.GetScene().CreateObject("box")->AddComponent<BoxCollider>();
        ASSERT_NE(Physics3D::Find(engine), nullptr);
        EXPECT_EQ(&Physics3D::Install(engine), Physics3D::Find(engine));
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
        EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
    }
}

} // namespace
} // namespace vexa::testing
