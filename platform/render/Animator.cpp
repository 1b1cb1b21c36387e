#include "platform/render/Animator.h"

#include "platform/scene/FieldInfo.h"

#include "platform/render/AnimationClip.h"
#include "platform/render/AnimatorController.h"
#include "platform/scene/Engine.h"

#include <algorithm>

namespace vexa {

namespace {

constexpr int kTriggerBits = 64;

// Every trigger name any animator has used, numbered in order of first use and shared by all of
// them: setting, testing and clearing a trigger is then a bit operation that never touches the heap
// once its name is known (an animator learns its controller's names when it is switched on).
std::vector<std::string>& TriggerNames() {
    static std::vector<std::string> names;
    return names;
}

int FindTrigger(std::string_view name) {
    const std::vector<std::string>& names = TriggerNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

int LearnTrigger(std::string_view name) {
    const int known = FindTrigger(name);
    if (known >= 0) return known;
    TriggerNames().emplace_back(name);
    return static_cast<int>(TriggerNames().size() - 1);
}

std::uint64_t BitOf(int id) { return std::uint64_t{1} << id; }

} // namespace

void Animator::SetTrigger(std::string_view trigger) {
    const int id = LearnTrigger(trigger);
    if (id < kTriggerBits) {
        triggerBits |= BitOf(id);
    } else if (std::find(otherTriggers.begin(), otherTriggers.end(), trigger) == otherTriggers.end()) {
        otherTriggers.emplace_back(trigger);
    }
}

void Animator::ResetTrigger(std::string_view trigger) {
    const int id = FindTrigger(trigger);
    if (id < 0) return;
    if (id < kTriggerBits) {
        triggerBits &= ~BitOf(id);
    } else {
        std::erase_if(otherTriggers, [&](const std::string& t) { return t == trigger; });
    }
}

bool Animator::IsTriggerSet(std::string_view trigger) const {
    if (triggerBits == 0 && otherTriggers.empty()) return false;
    const int id = FindTrigger(trigger);
    if (id < 0) return false;
    if (id < kTriggerBits) return (triggerBits & BitOf(id)) != 0;
    return std::find(otherTriggers.begin(), otherTriggers.end(), trigger) != otherTriggers.end();
}

bool Animator::Play(std::string_view stateName) {
    const int index = controller ? controller->FindState(stateName) : -1;
    if (index < 0) return false;
    Enter(index, 0);
    ApplyPose();
    return true;
}

std::string Animator::CurrentStateName() const {
    if (!controller || current < 0) return {};
    return controller->states[static_cast<std::size_t>(current)].name;
}

float Animator::CurrentClipLength(int layer) const {
    if (layer != 0 || !controller) return 0;
    // Before a state is entered this answers for the default state, although CurrentStateName is
    // still empty then.
    const int index = current >= 0 ? current : controller->DefaultStateIndex();
    if (index < 0) return 0;
    const auto& clip = controller->states[static_cast<std::size_t>(index)].clip;
    return clip ? clip->length : 0.0f;
}

float Animator::NormalizedTime() const {
    const float length = CurrentClipLength(0);
    // time is not wrapped for looping clips, so 5 seconds into a 2-second loop gives 2.5.
    return length > 0 ? time / length : 0.0f;
}

void Animator::OnEnable() {
    if (!controller) return;
    for (const AnimatorTransition& t : controller->transitions) LearnTrigger(t.trigger);
    if (current < 0) Enter(controller->DefaultStateIndex(), 0);
}

void Animator::OnDisable() {
    current = previous = -1;
    time = previousTime = 0;
    triggerBits = 0;
    otherTriggers.clear();
}

void Animator::Update() { Advance(Time().deltaTime); }

void Animator::Enter(int index, float fade) {
    // Only two states blend: a new fade during an old one drops the state that was fading out.
    // Without a current state there is nothing to fade from.
    if (fade > 0 && current >= 0) {
        previous = current;
        previousTime = time;
        fadeTime = 0;
        fadeLength = fade;
    } else {
        previous = -1;
    }
    current = index;
    time = 0;
}

void Animator::Advance(float dt) {
    if (!controller || controller->states.empty()) return;
    if (current < 0) Enter(controller->DefaultStateIndex(), 0);
    const std::string& currentName = controller->states[static_cast<std::size_t>(current)].name;

    // A set trigger takes the first transition it opens from here.
    for (const auto& t : controller->transitions) {
        if (!t.from.empty() && t.from != currentName) continue;
        if (t.from.empty() && t.to == currentName) continue;
        if (!IsTriggerSet(t.trigger)) continue;
        const int target = controller->FindState(t.to);
        if (target < 0) continue;
        ResetTrigger(t.trigger);
        Enter(target, t.duration);
        break;
    }

    const auto& playing = controller->states[static_cast<std::size_t>(current)];
    time += dt * speed * playing.speed;
    if (previous >= 0) {
        previousTime += dt * speed * controller->states[static_cast<std::size_t>(previous)].speed;
        fadeTime += dt;
        if (fadeTime >= fadeLength) previous = -1;
    }
    ApplyPose();
    if (playing.clip && !playing.clip->loop && !playing.next.empty() && time >= playing.clip->length) {
        const int next = controller->FindState(playing.next);
        if (next >= 0) Enter(next, playing.nextDuration);
    }
}

void Animator::ApplyPose() {
    if (!controller || current < 0) return;
    Transform& root = GetTransform();
    const auto& clip = controller->states[static_cast<std::size_t>(current)].clip;
    const AnimationClip* old = previous >= 0 ? controller->states[static_cast<std::size_t>(previous)].clip.get()
                                             : nullptr;
    if (!clip) return;
    const std::vector<Transform*>& targets = curveTargets.For(clip, root);
    if (!old) {
        clip->Sample(targets, time);
        return;
    }
    // Cross-fade: blend the outgoing pose into the incoming one, curve by curve.
    const float w = fadeLength > 0 ? std::clamp(fadeTime / fadeLength, 0.0f, 1.0f) : 1.0f;
    for (std::size_t i = 0; i < clip->curves.size(); ++i) {
        const auto& path = clip->curves[i].path;
        Transform* target = targets[i];
        if (!target) continue;
        TransformPose pose = clip->Evaluate(i, time);
        // The outgoing clip's curve for the same path (the last one, should a path repeat); a few
        // curves each, so a search beats building a map on every faded frame.
        std::size_t match = old->curves.size();
        for (std::size_t k = old->curves.size(); k-- > 0;) {
            if (old->curves[k].path == path) {
                match = k;
                break;
            }
        }
        if (match < old->curves.size()) {
            const TransformPose a = old->Evaluate(match, previousTime);
            if (pose.hasPosition && a.hasPosition) pose.position = a.position + (pose.position - a.position) * w;
            if (pose.hasRotation && a.hasRotation) pose.rotation = glm::slerp(a.rotation, pose.rotation, w);
            if (pose.hasScale && a.hasScale) pose.scale = a.scale + (pose.scale - a.scale) * w;
        }
        if (pose.hasPosition) target->SetLocalPosition(pose.position);
        if (pose.hasRotation) target->SetLocalRotation(pose.rotation);
        if (pose.hasScale) target->SetLocalScale(pose.scale);
    }
}

VEXA_REGISTER_COMPONENT(Animator, VEXA_FIELD(controller), VEXA_FIELD(speed));

} // namespace vexa
