#pragma once

#include "platform/render/AnimationTargets.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class AnimatorController;

// Plays an AnimatorController on the transforms below its object, on the game clock, in the
// per-frame update. A trigger stays set until a transition uses it. Switching the component (or
// its object) off freezes the pose where it is (a ragdoll takes over from there) and forgets the
// state and triggers: switched on again, it starts over from the default state, as a pooled
// object should.
class Animator final : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;

    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const;
    // Jumps to a state at once (no cross-fade); false when the controller has no such state.
    bool Play(std::string_view stateName);

    // The state playing (the target of a cross-fade in progress); empty before the first frame.
    std::string CurrentStateName() const;
    // Length in seconds of the clip playing on `layer` (only layer 0 exists); 0 when none.
    float CurrentClipLength(int layer = 0) const;
    // Seconds into the current state, and that as a fraction of the clip's length.
    float CurrentStateTime() const { return time; }
    float NormalizedTime() const;
    bool IsInTransition() const { return previous >= 0; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Advances by `dt` seconds and applies the pose (Update does this with the frame's game time).
    void Advance(float dt);

private:
    void Enter(int index, float fade);
    void ApplyPose();

    int current = -1;
    float time = 0;
    int previous = -1; // state fading out, -1 = none
    float previousTime = 0;
    float fadeTime = 0, fadeLength = 0;
    // Set triggers: one bit per trigger name the game has used (the first 64 names), the names
    // themselves past those.
    std::uint64_t triggerBits = 0;
    std::vector<std::string> otherTriggers;
    AnimationTargets curveTargets; // the playing clip's targets below this object
};

} // namespace vexa
