#include "World2DFixture.h"

#include "platform/core/Log.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace vexa::test {
namespace {

class Queries2D : public World2D {};

TEST_F(Queries2D, ConcaveOutlineAnswersPointsInsideAndOutside) {
    PolygonCollider2D* u = Polygon("u", {10, 0}, UShape());
    struct Probe {
        Vector2 at;
        bool inside;
    };
    const Probe probes[] = {
        {{8.6f, 0.9f}, true},  // left arm
        {{11.4f, 0.9f}, true}, // right arm
        {{10, -0.5f}, true},   // base, below the notch
        {{10, 0.5f}, false},   // in the notch
        {{10, 0}, true},       // the notch's floor is an edge
        {{12, 0}, false},      // outside
        {{10.5f, 0.5f}, true}, // the notch's side wall
    };
    for (const auto& p : probes) {
        EXPECT_EQ(u->OverlapPoint(p.at), p.inside) << p.at.x << "," << p.at.y;
        EXPECT_EQ(Physics2D::OverlapPoint(p.at) == u, p.inside) << p.at.x << "," << p.at.y;
    }
    // A point on a seam between two convex pieces still names the collider once.
    EXPECT_EQ(Physics2D::OverlapPointAll({10, -0.5f}).size(), 1u);
    EXPECT_EQ(u->Points(), UShape()); // the outline stays as given
    // Turned a quarter turn anticlockwise the notch opens to the left.
    u->GetTransform().SetEulerAngles({0, 0, 90});
    EXPECT_FALSE(u->OverlapPoint({9.5f, 0}));
    EXPECT_TRUE(u->OverlapPoint({10.5f, 0}));
    EXPECT_TRUE(u->OverlapPoint({9.1f, 1.4f}));
}

TEST_F(Queries2D, OverlapPointAllListsEveryColliderOnceAndHonoursTheMask) {
    BoxCollider2D* box = Box("box", {0, 0}, {2, 2});
    CircleCollider2D* disc = Circle("disc", {0.5f, 0}, 1);
    disc->Object().SetLayer(3);
    auto all = Physics2D::OverlapPointAll({0.25f, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(std::find(all.begin(), all.end(), box), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), disc), all.end());
    EXPECT_EQ(Physics2D::OverlapPointAll({0.25f, 0}, ~(1u << 3)), std::vector<Collider2D*>{box});
    EXPECT_TRUE(Physics2D::OverlapPointAll({5, 5}).empty());
}

TEST_F(Queries2D, ReplacingPolygonPointsRebuildsTheShape) {
    PolygonCollider2D* p = Polygon("p", {0, 0}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}), p);
    p->SetPoints({{3, 0}, {4, 0}, {4, 1}, {3, 1}});
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({3.5f, 0.5f}), p);
    const Bounds b = p->GetBounds();
    EXPECT_NEAR(b.Min().x, 3, 1e-5f);
    EXPECT_NEAR(b.Max().x, 4, 1e-5f);
}

// A template probe: a collider read right after the object's scale changed reports the new size,
// without the library's collision skin.
TEST_F(Queries2D, BoundsFollowScaleAndExcludeTheSkin) {
    BoxCollider2D* link = DynamicBox("link", {1, 2}, {1, 1});
    link->Object().GetTransform().SetLocalScale({0.2f, 0.1f, 0.05f});
    const Bounds b = link->GetBounds();
    EXPECT_NEAR(b.Size().x, 0.2f, 1e-6f);
    EXPECT_NEAR(b.Size().y, 0.1f, 1e-6f);
    EXPECT_NEAR(b.center.x, 1, 1e-6f);
    EXPECT_FALSE(link->OverlapPoint({1.15f, 2}));
    EXPECT_TRUE(link->OverlapPoint({1.09f, 2}));
    // Out of the world (disabled, or a template's), the box comes from its settings.
    link->SetEnabled(false);
    link->GetTransform().SetEulerAngles({0, 0, 90});
    EXPECT_NEAR(link->GetBounds().Size().x, 0.1f, 1e-6f);
    EXPECT_NEAR(link->GetBounds().Size().y, 0.2f, 1e-6f);
}

TEST_F(Queries2D, RaycastFindsTheNearestHitAndRespectsTheMask) {
    BoxCollider2D* near = Box("near", {3, 0}, {1, 1});
    BoxCollider2D* far = Box("far", {6, 0}, {1, 1});
    const RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.fraction, 0.25f, 1e-5f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5f);

    near->Object().SetLayer(5);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10, ~(1u << 5)).collider, far);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.4f));

    const auto all = Physics2D::RaycastAll({0, 0}, {1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, near);
    EXPECT_EQ(all[1].collider, far);
    EXPECT_NEAR(all[1].distance, 5.5f, 1e-4f);
}

TEST_F(Queries2D, RayStartingInsideAColliderDoesNotReportIt) {
    Box("around", {0, 0}, {2, 2});
    PolygonCollider2D* u = Polygon("u", {0, 10}, UShape());
    BoxCollider2D* beyond = Box("beyond", {5, 0}, {1, 1});
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider, beyond);
    // From the U's left arm across its base: the seams inside it are not hits.
    Box("beyondU", {5, 9.5f}, {1, 1});
    const RaycastHit2D fromU = Physics2D::Raycast({-1, 9.5f}, {1, 0});
    ASSERT_TRUE(fromU);
    EXPECT_NE(fromU.collider, u);
    EXPECT_NEAR(fromU.point.x, 4.5f, 1e-4f);
}

TEST_F(Queries2D, ZeroDirectionReportsTheColliderAtTheStartPoint) {
    BoxCollider2D* box = Box("box", {0, 0}, {2, 2});
    const RaycastHit2D inside = Physics2D::Raycast({0.5f, 0.5f}, {0, 0});
    EXPECT_EQ(inside.collider, box);
    EXPECT_EQ(inside.distance, 0);
    EXPECT_FALSE(Physics2D::Raycast({3, 3}, {0, 0}));
    EXPECT_EQ(Physics2D::RaycastAll({0.5f, 0.5f}, {0, 0}).size(), 1u);
    // Disabling a collider takes it out of queries at once.
    box->SetEnabled(false);
    EXPECT_FALSE(Physics2D::Raycast({0.5f, 0.5f}, {0, 0}));
    box->SetEnabled(true);
    EXPECT_EQ(Physics2D::Raycast({0.5f, 0.5f}, {0, 0}).collider, box);
    engine.GetScene().Destroy(&box->Object());
    EXPECT_FALSE(Physics2D::Raycast({0.5f, 0.5f}, {0, 0})); // gone before the frame ends
}

// The library aborts the process on a ray of no length; such rays are refused with a log line.
TEST_F(Queries2D, QueriesTheLibraryCannotTakeAreRefused) {
    Box("box", {0, 0}, {1, 1});
    std::string log;
    Log::SetCapture(&log);
    EXPECT_FALSE(Physics2D::Raycast({std::nanf(""), 0}, {1, 0}));
    EXPECT_FALSE(Physics2D::Raycast({1e30f, 0}, {1, 0}, 1));
    EXPECT_TRUE(Physics2D::RaycastAll({std::numeric_limits<float>::infinity(), 0}, {-1, 0}).empty());
    Log::SetCapture(nullptr);
    EXPECT_NE(log.find("non-finite"), std::string::npos);
    EXPECT_TRUE(Physics2D::Raycast({-5, 0}, {1, 0}));
    const float nan = std::nanf("");
    std::array<Collider2D*, 4> found{};
    EXPECT_EQ(Physics2D::OverlapPoint({nan, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({nan, 0}, 1, found), 0);
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0, 0}, nan, found), 0);
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0, 0}, std::numeric_limits<float>::infinity(), found), 1);
}

TEST_F(Queries2D, CircleOverlapSkipsTriggersAndStopsAtCapacity) {
    Box("a", {1, 0}, {1, 1});          // its edge is exactly at x = 0.5: touching counts
    Box("b", {-1.2f, 0}, {1, 1});      // edge at -0.7
    Circle("c", {0, 1.2f}, 0.5f);      // rim at 0.7
    Box("apart", {0, -1.52f}, {1, 1}); // edge at -1.02: just outside
    Circle("trigger", {0, 0}, 3)->SetTrigger(true);
    std::array<Collider2D*, 8> found{};
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0, 0}, 1.0f, found), 3);
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0, 0}, 1.0f, std::span(found).first(2)), 2);
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0, 0}, 0.4f, found), 0);
    world->SetQueriesHitTriggers(true);
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0, 0}, 0.4f, found), 1);
}

TEST_F(Queries2D, DistanceIsSignedSeparation) {
    struct Case {
        Vector2 second;
        float expected;
    };
    BoxCollider2D* a = Box("a", {0, 0}, {1, 1});
    BoxCollider2D* b = Box("b", {0, 0}, {1, 1});
    CircleCollider2D* disc = Circle("disc", {0, 5}, 0.5f);
    for (const Case& c : {Case{{2, 0}, 1.0f}, Case{{1, 0}, 0.0f}, Case{{0.75f, 0}, -0.25f}, Case{{0, 4}, 3.0f}}) {
        b->Object().GetTransform().SetPosition({c.second.x, c.second.y, 0});
        const ColliderDistance2D d = Physics2D::Distance(*a, *b);
        ASSERT_TRUE(d.isValid);
        EXPECT_NEAR(d.distance, c.expected, 1e-4f) << c.second.x << "," << c.second.y;
    }
    EXPECT_NEAR(a->Distance(*disc).distance, 4.0f, 1e-4f);
    disc->Object().GetTransform().SetPosition({0.6f, 0, 0});
    EXPECT_NEAR(a->Distance(*disc).distance, -0.4f, 1e-4f);
    disc->SetEnabled(false);
    EXPECT_FALSE(a->Distance(*disc).isValid);
}

} // namespace
} // namespace vexa::test
