#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace vexa {

// On the camera, whose parent is the camera rig: every physics step the rig closes a third of the
// way to a smoothed focus point on the targets, and the camera looks at that point. Switching it off
// freezes the view.
class CameraManager final : public Behaviour {
public:
    Vector3 focusPoint{0, 0, 0}; // world; evolves every step
    std::vector<Ref<SceneObject>> targets;
    Vector3 focusOffset{0, 0, 0}; // added to focusPoint for the point the camera looks at

    // Sideways motion is followed only in part: for targets at rest at x = a the focus settles at
    // a / 3.1.
    static constexpr float kSidewaysDamping = 1.7f;
    static constexpr float kStepFraction = 1.0f / 3.0f;
    static constexpr float kFinishSeconds = 3.0f;

    void FixedUpdate() override;
    // Puts the rig on the first target and looks one unit above it.
    void SetToStartPos();
    // Pulls the camera back and up to its end-of-level view.
    void OnFinish();

private:
    Transform* Rig() const;
};

} // namespace vexa
