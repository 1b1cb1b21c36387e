#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class AnimationClip;

// One state of an animation controller: the clip it plays and, for a clip that does not loop, the
// state that follows when it ends (empty: hold the last pose).
struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1.0f;
    std::string next;
    float nextDuration = 0.1f; // cross-fade into `next`, seconds
};

// A move between states when a trigger is set: from a named state, or from any state when
// `from` is empty (never into the state that is already playing).
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string trigger;
    float duration = 0.1f; // cross-fade, seconds
};

// The states and transitions an Animator runs; shared by every animator that uses it.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState; // empty: the first state

    // Index of the named state, -1 when there is none.
    int FindState(std::string_view stateName) const;
    int DefaultStateIndex() const;
};

} // namespace vexa
