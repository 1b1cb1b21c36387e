#include "platform/render/Camera.h"
#include "platform/window/Screen.h"
#include "tests/support/TestScene.h"

namespace vexa::test {
namespace {

struct CameraCase {
    const char* name;
    bool orthographic;
    Vector3 position;
    Vector3 euler;
};

class CameraPoints : public TestScene, public ::testing::WithParamInterface<CameraCase> {
protected:
    void SetUp() override { Screen::SetSize(1080, 1920); }
    void TearDown() override { Screen::SetSize(540, 960); }
};

TEST_P(CameraPoints, ScreenAndWorldRoundTrip) {
    const auto& c = GetParam();
    SceneObject* o = Make("Camera");
    o->GetTransform().SetPosition(c.position);
    o->GetTransform().SetEulerAngles(c.euler);
    auto* camera = o->AddComponent<Camera>();
    camera->orthographic = c.orthographic;
    const Vector3 screens[] = {{0, 0, 5}, {1080, 1920, 12}, {540, 960, 1}, {17, 1500, 30}};
    for (const Vector3& s : screens) {
        const Vector3 world = camera->ScreenToWorldPoint(s);
        const Vector3 back = camera->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, s.x, 1e-2f);
        EXPECT_NEAR(back.y, s.y, 1e-2f);
        EXPECT_NEAR(back.z, s.z, 1e-3f);
        // z is the distance in front of the camera along its forward axis.
        EXPECT_NEAR(glm::dot(world - c.position, o->GetTransform().Forward()), s.z, 1e-3f);
        // The ray through the point passes through it.
        const Ray ray = camera->ScreenPointToRay(s);
        const Vector3 toPoint = world - ray.origin;
        EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0.0f, 1e-3f * glm::length(toPoint) + 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, CameraPoints,
                         ::testing::Values(CameraCase{"Straight", false, {0, 0, -10}, {0, 0, 0}},
                                           CameraCase{"Turned", false, {3, 5, -7}, {25, -40, 10}},
                                           CameraCase{"Orthographic", true, {1, 2, -10}, {0, 15, 0}}),
                         [](const auto& param) { return std::string(param.param.name); });

// A camera at z = −10 looking along +z: the screen's centre at depth 10 is the world origin, the
// right edge is at +x, the top at +y; a 60° view is tan(30°)·10 high to each side.
TEST_F(CameraPoints, KnownPointsOfAStraightView) {
    SceneObject* o = Make("Camera");
    o->GetTransform().SetPosition({0, 0, -10});
    auto* camera = o->AddComponent<Camera>();
    const Vector3 centre = camera->ScreenToWorldPoint({540, 960, 10});
    EXPECT_NEAR(glm::length(centre), 0.0f, 1e-4f);
    const Vector3 top = camera->ViewportToWorldPoint({0.5f, 1, 10});
    EXPECT_NEAR(top.y, 10 * std::tan(30 * kDeg2Rad), 1e-4f);
    const Vector3 right = camera->ScreenToWorldPoint({1080, 0, 10});
    EXPECT_NEAR(right.x, 10 * std::tan(30 * kDeg2Rad) * 1080.0f / 1920.0f, 1e-4f);
    EXPECT_NEAR(right.z, 0.0f, 1e-5f);
    EXPECT_EQ(Camera::Main(), camera);
}

} // namespace
} // namespace vexa::test
