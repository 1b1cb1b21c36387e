#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"

#include <cstddef>

namespace vexa {

// Tweens of one scene object's transform, tied to that object (cancelling its tweens or destroying
// it stops them). Each reads its start value when it is made, so a stage started from the completion
// of the one before starts where that one ended.

inline Tween TweenLocalPositionAxis(SceneObject& object, int axis, float to, float seconds, Ease ease) {
    Ref<SceneObject> target = &object;
    const float from = object.GetTransform().LocalPosition()[axis];
    return Engine::Get()
        .GetTweens()
        .Value(from, to, seconds,
               [target, axis](float value) {
                   if (SceneObject* o = target.Get()) {
                       Vector3 p = o->GetTransform().LocalPosition();
                       p[axis] = value;
                       o->GetTransform().SetLocalPosition(p);
                   }
               })
        .SetEase(ease)
        .BindTo(object.Id());
}

// Turns the shorter way from the present local rotation to `to`.
inline Tween TweenLocalRotation(SceneObject& object, Quaternion to, float seconds, Ease ease) {
    Ref<SceneObject> target = &object;
    const Quaternion from = object.GetTransform().LocalRotation();
    return Engine::Get()
        .GetTweens()
        .Create(seconds,
                [target, from, to](float t) {
                    if (SceneObject* o = target.Get()) o->GetTransform().SetLocalRotation(glm::slerp(from, to, t));
                })
        .SetEase(ease)
        .BindTo(object.Id());
}

// Turns the shorter way from the present world rotation to `to`.
inline Tween TweenRotation(SceneObject& object, Quaternion to, float seconds, Ease ease) {
    Ref<SceneObject> target = &object;
    const Quaternion from = object.GetTransform().Rotation();
    return Engine::Get()
        .GetTweens()
        .Create(seconds,
                [target, from, to](float t) {
                    if (SceneObject* o = target.Get()) o->GetTransform().SetRotation(glm::slerp(from, to, t));
                })
        .SetEase(ease)
        .BindTo(object.Id());
}

// Starts stage `first` now and every later stage from the completion of the one before.
// `makeStage(i)` starts stage i and returns its tween; it must be copyable.
template <typename MakeStage>
void StartTweenChain(std::size_t stages, MakeStage makeStage, std::size_t first = 0) {
    if (first >= stages) return;
    makeStage(first).OnComplete([stages, makeStage, first] { StartTweenChain(stages, makeStage, first + 1); });
}

} // namespace vexa
