#include "game/play/PhysicsPlay.h"
#include "platform/render/Camera.h"
#include "platform/window/Screen.h"
#include "tests/support/TestScene.h"

namespace vexa::test {
namespace {

using PhysicsFramingTest = TestScene;

// The side view shows the whole level, with its margin, on every portrait screen the game runs on,
// for wide levels and tall ones, and fills the screen in at least one direction.
TEST_F(PhysicsFramingTest, WholeLevelOnEveryPortraitScreen) {
    struct Size {
        int w, h;
    };
    const Bounds wide = Bounds::FromMinMax({-6, -1, 0}, {5, 6, 0});
    const Bounds tall = Bounds::FromMinMax({-2, -1, 0}, {2, 12, 0});
    const Size before{Screen::Width(), Screen::Height()};
    auto* camera = Make("Camera")->AddComponent<Camera>();
    camera->fieldOfView = 52;
    for (const Size size : {Size{600, 800}, Size{540, 960}, Size{432, 936}, Size{400, 900}}) {
        Screen::SetSize(size.w, size.h);
        for (const Bounds& level : {wide, tall}) {
            camera->GetTransform().SetPosition(PhysicsPlay::FramingPosition(level, 52, camera->Aspect()));
            float widest = 0;
            for (const Vector3 corner : {level.Min(), level.Max(), Vector3{level.Min().x, level.Max().y, 0},
                                         Vector3{level.Max().x, level.Min().y, 0}}) {
                const Vector3 v = camera->WorldToViewportPoint(corner);
                EXPECT_GT(v.x, 0.0f) << size.w << "x" << size.h;
                EXPECT_LT(v.x, 1.0f) << size.w << "x" << size.h;
                EXPECT_GT(v.y, 0.0f) << size.w << "x" << size.h;
                EXPECT_LT(v.y, 1.0f) << size.w << "x" << size.h;
                widest = std::max({widest, std::abs(v.x - 0.5f), std::abs(v.y - 0.5f)});
            }
            EXPECT_GT(widest, 0.4f) << "the level should fill the screen one way: " << size.w << "x" << size.h;
        }
    }
    Screen::SetSize(before.w, before.h);
}

} // namespace
} // namespace vexa::test
