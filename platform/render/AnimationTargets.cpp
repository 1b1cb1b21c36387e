#include "platform/render/AnimationTargets.h"

#include "platform/render/AnimationClip.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <string_view>

namespace vexa {

const std::vector<Transform*>& AnimationTargets::For(const std::shared_ptr<AnimationClip>& playing, Transform& from) {
    if (playing != clip || &from != root || !StillHold()) {
        clip = playing;
        root = &from;
        Resolve();
    }
    return targets;
}

bool AnimationTargets::StillHold() const {
    // In order: while a link holds, the object of the next one is still where it was found.
    for (const Link& link : links) {
        if (link.object->StructureVersion() != link.version) return false;
    }
    return true;
}

void AnimationTargets::Resolve() {
    targets.clear();
    links.clear();
    if (!clip) return;
    for (const TransformCurve& curve : clip->curves) {
        targets.push_back(curve.path.empty() ? root : Follow(*root, curve.path));
    }
}

Transform* AnimationTargets::Follow(Transform& from, const std::string& fullPath) {
    std::string_view path = fullPath;
    Transform* current = &from;
    while (!path.empty()) {
        links.push_back({&current->Object(), current->Object().StructureVersion()});
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        Transform* next = nullptr;
        for (Transform* child : current->Children()) {
            if (!child->Object().IsDestroyed() && child->Object().Name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    links.push_back({&current->Object(), current->Object().StructureVersion()});
    return current;
}

} // namespace vexa
