/*
 * Follows a group of targets by smoothing twice: the focus point moves towards their average, and
 * the camera's parent moves towards the focus. The camera itself turns to the focus, and moves
 * within its parent only at the finish.
 */
#include "game/play/CameraManager.h"

#include "platform/core/Assert.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"

namespace vexa {

namespace {

constexpr Vector3 kWorldUp{0, 1, 0};
constexpr Vector3 kFinishLocalPosition{0, 23, -27};

} // namespace

Transform* CameraManager::Rig() const {
    Transform* rig = GetTransform().Parent();
    VEXA_ASSERT(rig, "CameraManager's camera needs a parent object: the camera rig it moves");
    return rig;
}

void CameraManager::FixedUpdate() {
    Vector3 sum{0, 0, 0};
    int count = 0;
    for (const Ref<SceneObject>& target : targets) {
        if (SceneObject* o = target.Get()) {
            sum += o->GetTransform().Position();
            ++count;
        }
    }
    // With no live target the focus stays put, which also avoids dividing by zero.
    if (count > 0) {
        const Vector3 average = sum / static_cast<float>(count);
        const Vector3 f = focusPoint + (average - focusPoint) * kStepFraction;
        // The damping pulls x towards the world's zero on each step. With targets at x = 3.1 and
        // the focus at 0, x becomes 0.61, then 0.85, and nears 1.
        focusPoint = {f.x / kSidewaysDamping, f.y, f.z};
    }
    if (Transform* rig = Rig()) {
        const Vector3 p = rig->Position();
        rig->SetPosition(p + (focusPoint - p) * kStepFraction);
    }
    // Done after the rig has moved, since that carries the camera along and changes the angle to
    // the focus.
    GetTransform().LookAt(focusPoint + focusOffset, kWorldUp);
}

void CameraManager::SetToStartPos() {
    if (!VEXA_ASSERT(!targets.empty() && targets[0], "CameraManager.SetToStartPos needs a first target")) return;
    const Vector3 start = targets[0]->GetTransform().Position();
    if (Transform* rig = Rig()) rig->SetPosition(start);
    GetTransform().LookAt(start + kWorldUp, kWorldUp);
}

void CameraManager::OnFinish() {
    Ref<SceneObject> self = &Object();
    const Vector3 from = GetTransform().LocalPosition();
    // Animates the position inside the rig, so it does not clash with FixedUpdate, which moves the
    // rig and turns the camera.
    GetEngine()
        .GetTweens()
        .Value(from, kFinishLocalPosition, kFinishSeconds,
               [self](Vector3 p) {
                   if (SceneObject* o = self.Get()) o->GetTransform().SetLocalPosition(p);
               })
        .SetEase(Ease::InOutQuad)
        .BindTo(Object().Id());
}

VEXA_REGISTER_COMPONENT(CameraManager, VEXA_FIELD(focusPoint), VEXA_FIELD(targets), VEXA_FIELD(focusOffset));

} // namespace vexa
