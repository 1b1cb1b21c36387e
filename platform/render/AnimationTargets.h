#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vexa {

class AnimationClip;
class SceneObject;
class Transform;

// The transforms a clip's curves drive below one root, found by path once and kept while nothing
// on the way to them changes. Each object whose children a path search looked through, and each
// target, is kept with its structure version (which moves when its children, names below it,
// components, active or destroyed state change); they are checked from the root down, so an object
// is only looked at while its parent still holds it. The targets are the ones Transform::Find would
// give.
class AnimationTargets {
public:
    // The target of each of `clip`'s curves below `root`, in curve order (nullptr where none).
    const std::vector<Transform*>& For(const std::shared_ptr<AnimationClip>& clip, Transform& root);

private:
    struct Link {
        const SceneObject* object;
        std::uint32_t version;
    };
    bool StillHold() const;
    void Resolve();
    // Transform::Find's walk, noting every object it looks through and the one it ends on.
    Transform* Follow(Transform& from, const std::string& path);

    std::shared_ptr<const AnimationClip> clip; // held, so that a new clip never takes its address
    Transform* root = nullptr;
    std::vector<Transform*> targets;
    std::vector<Link> links;
};

} // namespace vexa
