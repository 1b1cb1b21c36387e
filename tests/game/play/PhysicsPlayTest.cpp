#include "game/play/PhysicsPlay.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/window/Screen.h"
#include "tests/support/TestScene.h"

namespace vexa::test {
namespace {

using PhysicsFramingTest = TestScene;

// The side view shows the whole level, with its margin, below the heads-up row on every portrait
// screen the game runs on, for wide levels and tall ones, and fills the rest of the screen in at
// least one direction.
TEST_F(PhysicsFramingTest, WholeLevelBelowTheHeadsUpRowOnEveryPortraitScreen) {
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
        const Vector2 screen{static_cast<float>(size.w), static_cast<float>(size.h)};
        const float share = PhysicsPlay::HeadsUpShare(Canvas::ExpandFactorFor(screen, {1080, 1920}), screen.y);
        EXPECT_GT(share, 0.12f) << size.w << "x" << size.h;
        EXPECT_LT(share, 0.2f) << size.w << "x" << size.h;
        for (const Bounds& level : {wide, tall}) {
            camera->GetTransform().SetPosition(PhysicsPlay::FramingPosition(level, 52, camera->Aspect(), share));
            float fill = 0;
            float lowest = 1;
            float highest = 0;
            for (const Vector3 corner : {level.Min(), level.Max(), Vector3{level.Min().x, level.Max().y, 0},
                                         Vector3{level.Max().x, level.Min().y, 0}}) {
                const Vector3 v = camera->WorldToViewportPoint(corner);
                EXPECT_GT(v.x, 0.0f) << size.w << "x" << size.h;
                EXPECT_LT(v.x, 1.0f) << size.w << "x" << size.h;
                EXPECT_GT(v.y, 0.0f) << size.w << "x" << size.h;
                EXPECT_LT(v.y, 1.0f - share) << size.w << "x" << size.h << ": under the heads-up row";
                fill = std::max({fill, std::abs(v.x - 0.5f) * 2, std::abs(v.y - (1 - share) / 2) * 2 / (1 - share)});
                lowest = std::min(lowest, v.y);
                highest = std::max(highest, v.y);
            }
            EXPECT_GT(fill, 0.8f) << "the level should fill the rest one way: " << size.w << "x" << size.h;
            EXPECT_NEAR(lowest, 1 - share - highest, 1e-3f) << "centred below the row: " << size.w << "x" << size.h;
        }
    }
    Screen::SetSize(before.w, before.h);
}

} // namespace
} // namespace vexa::test
