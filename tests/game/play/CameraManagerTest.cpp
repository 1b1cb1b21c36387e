/*
 * Checks how a camera rig follows its target: the focus point trails the target, the rig trails
 * the focus, and the camera turns towards the focus. The tests move the target, step time and
 * compare positions and view directions, including with following switched off. The last one
 * covers the jump to the start position and the timed move to the finish view.
 */
#include "game/play/CameraManager.h"
#include "tests/support/TestScene.h"
#include "tests/support/VectorNear.h"

#include <glm/geometric.hpp>

namespace vexa::test {
namespace {

// A camera rig with the camera as its child, following one target.
class CameraManagerTest : public TestScene {
protected:
    void SetUp() override {
        rig = Make("Rig");
        camera = Make("Camera", rig)->AddComponent<CameraManager>();
        camera->GetTransform().SetLocalPosition({0, 5, -8});
        target = Make("Character");
        camera->targets = {target};
    }
    SceneObject* rig = nullptr;
    CameraManager* camera = nullptr;
    SceneObject* target = nullptr;
};

TEST_F(CameraManagerTest, FocusSettlesOnTheTargetWithSidewaysMotionDamped) {
    target->GetTransform().SetPosition({3, 0, 10});
    StepSeconds(4); // 200 physics steps
    // Depth reaches the target's full 10, but sideways the focus stops at about 0.968 of the 3
    // units. With a third of the gap closed per step, what remains after 200 steps is far below
    // the tolerance.
    const Vector3 settled{3.0f / 3.1f, 0, 10};
    EXPECT_THAT(camera->focusPoint, VectorNear(settled, 1e-4f));
    EXPECT_THAT(rig->GetTransform().Position(), VectorNear(settled, 1e-4f));
    const Vector3 towardsFocus = glm::normalize(settled - camera->GetTransform().Position());
    EXPECT_THAT(camera->GetTransform().Forward(), VectorNear(towardsFocus, 1e-4f));
}

TEST_F(CameraManagerTest, EachStepClosesAThirdOfTheWay) {
    target->GetTransform().SetPosition({0, 3, 9});
    engine.Frame(0.02); // exactly one physics step
    EXPECT_THAT(camera->focusPoint, VectorNear(Vector3{0, 1, 3}, 1e-5f));
    // The rig moves after the focus within the same step: a third of the way to the new focus (0,
    // 1, 3) is (0, 1/3, 1). Chasing the old focus would have left it at the origin.
    EXPECT_THAT(rig->GetTransform().Position(), VectorNear(Vector3{0, 1.0f / 3.0f, 1}, 1e-5f));
}

TEST_F(CameraManagerTest, SwitchedOffTheViewFreezes) {
    target->GetTransform().SetPosition({3, 0, 10});
    StepFrames(10);
    camera->SetEnabled(false);
    const Vector3 rigAt = rig->GetTransform().Position();
    const Quaternion looking = camera->GetTransform().Rotation();
    const Vector3 focus = camera->focusPoint;
    target->GetTransform().SetPosition({-6, 0, 40});
    StepFrames(30);
    EXPECT_EQ(rig->GetTransform().Position(), rigAt);
    EXPECT_EQ(camera->GetTransform().Rotation(), looking);
    EXPECT_EQ(camera->focusPoint, focus);
}

TEST_F(CameraManagerTest, StartPositionAndFinishView) {
    target->GetTransform().SetPosition({2, 0, 4});
    // No frame runs before the checks, so this call must place the rig and turn the camera at
    // once, without easing.
    camera->SetToStartPos();
    EXPECT_THAT(rig->GetTransform().Position(), VectorNear(Vector3{2, 0, 4}, 1e-6f));
    const Vector3 above{2, 1, 4};
    EXPECT_THAT(camera->GetTransform().Forward(),
                VectorNear(glm::normalize(above - camera->GetTransform().Position()), 1e-5f));

    // Following is off before the finish move starts, so that move has to progress while the
    // component is disabled.
    camera->SetEnabled(false);
    camera->OnFinish();
    StepSeconds(1.5);
    const Vector3 halfway = camera->GetTransform().LocalPosition();
    EXPECT_GT(halfway.y, 5.0f);
    EXPECT_LT(halfway.y, 23.0f);
    StepSeconds(1.6);
    EXPECT_THAT(camera->GetTransform().LocalPosition(), VectorNear(Vector3{0, 23, -27}, 1e-5f));
}

} // namespace
} // namespace vexa::test
