/*
 * Checks where the camera is placed for a physics level, first as plain geometry and then in a
 * running game. The first test feeds hand-made bounds to the static PhysicsPlay functions and
 * projects the corners through a real camera in a bare scene. The second boots a level through
 * GameBoot, disturbs the camera and then the screen, and expects one frame to be enough to frame
 * it again. Both resize the process-wide Screen, so each notes its size before starting.
 */
#include "game/play/PhysicsPlay.h"
#include "app/GameBoot.h"
#include "app/PlayOptions.h"
#include "game/combat/Enemy.h"
#include "game/play/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/window/Screen.h"
#include "tests/support/TempDataDir.h"
#include "tests/support/TestScene.h"

namespace vexa::test {
namespace {

using PhysicsFramingTest = TestScene;

struct Size {
    int w, h;
};

// The side view shows the whole level, with its margin, below the heads-up row on every portrait
// screen the game runs on, for wide levels and tall ones, and fills the rest of the screen in at
// least one direction.
TEST_F(PhysicsFramingTest, WholeLevelBelowTheHeadsUpRowOnEveryPortraitScreen) {
    // 11 by 7 units is wider than any of the screens below, so width limits the framing; the 4 by
    // 13 one is narrower than all of them, so height does.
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
            // The 52 has to equal the camera's fieldOfView, because the position is worked out
            // from the argument while the projection below uses the camera's own value.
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
                // 1 means a corner touches an edge of the free area. With a share of 0.15 that
                // area is 0.85 high and centred on 0.425, so a corner at y = 0.8 gives 0.375 * 2 /
                // 0.85, about 0.88.
                fill = std::max({fill, std::abs(v.x - 0.5f) * 2, std::abs(v.y - (1 - share) / 2) * 2 / (1 - share)});
                lowest = std::min(lowest, v.y);
                highest = std::max(highest, v.y);
            }
            EXPECT_GT(fill, 0.8f) << "the level should fill the rest one way: " << size.w << "x" << size.h;
            // The gap under the lowest corner must equal the gap between the highest one and the
            // row: with a share of 0.15 and a highest of 0.8, the lowest is 0.05.
            EXPECT_NEAR(lowest, 1 - share - highest, 1e-3f) << "centred below the row: " << size.w << "x" << size.h;
        }
    }
    Screen::SetSize(before.w, before.h);
}

// The level's framing is kept while nothing it came from changes: a camera moved by anything
// else, or a screen of another shape, is framed again at the next frame.
TEST(PhysicsFramingInPlay, TheCameraIsFramedAgainAfterAnyChange) {
    const Size before{Screen::Width(), Screen::Height()};
    TempDataDir data("physics-framing");
    {
        // Declared before the engine, so it is destroyed after it.
        app::GameBoot::Storage storage = app::GameBoot::OpenStorage(data.path);
        EngineOptions options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = storage.dataDir;
        options.assetsDir = app::ResolveAssetsDir({});
        Engine engine(options);
        app::GameBoot::Systems systems;
        systems.headless = true;
        systems.dataDir = storage.dataDir;
        app::GameBoot::InstallSystems(engine, systems, storage.settings);
        ASSERT_TRUE(app::GameBoot::StartGamePlay(engine, 24, true, false));
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) engine.Frame(Engine::kHeadlessFrameTime);
        };
        frames(30);
        ASSERT_NE(LevelManager::Instance(), nullptr);
        ASSERT_NE(LevelManager::Instance()->Physics(), nullptr);
        Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        Transform& t = camera->GetTransform();
        const Vector3 framed = t.Position();
        // An undisturbed frame must leave the camera still, or the later comparisons with this
        // position would prove nothing.
        frames(1);
        EXPECT_EQ(t.Position(), framed);
        t.SetPosition({40, -3, 12});
        t.SetRotation(AngleAxis(20, Vector3{0, 1, 0}));
        frames(1);
        EXPECT_EQ(t.Position(), framed) << "moved back where the level is framed";
        EXPECT_EQ(t.Rotation(), (Quaternion{1, 0, 0, 0}));
        Screen::SetSize(before.w * 2, before.h);
        frames(1);
        EXPECT_NE(t.Position(), framed) << "a wider screen shows the level from nearer";
        Screen::SetSize(before.w, before.h);
        frames(1);
        // Exact equality holds only if the framing is computed afresh from the level and the
        // screen, not adjusted from wherever the camera last stood.
        EXPECT_EQ(t.Position(), framed);
    }
    Prefs::Attach(nullptr);
    Log::CloseFile();
    Screen::SetSize(before.w, before.h);
}

} // namespace
} // namespace vexa::test
