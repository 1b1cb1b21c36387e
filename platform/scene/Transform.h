#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <cstring>
#include <glm/mat4x4.hpp>
#include <string_view>
#include <vector>

namespace vexa {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent, and the ordered list of
// its children. World values are derived from the parent chain when first read after a change up
// the chain and kept until the next one; they are worked out exactly as a walk up the chain on every
// read would, so keeping them changes no result.
class Transform {
public:
    explicit Transform(SceneObject& owner) : object(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *object; }

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 p) { AssignPosition(p); }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q) { Assign(localRotation, q); }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s) {
        if (Assign(localScale, s)) ++scaleEpoch;
    }
    // Euler angles in degrees.
    Vector3 LocalEulerAngles() const { return ToEulerDegrees(localRotation); }
    void SetLocalEulerAngles(Vector3 degrees) { Assign(localRotation, EulerDegrees(degrees)); }

    Vector3 Position() const {
        if (!(known & kKnowsPosition)) KeepPosition();
        return worldPosition;
    }
    void SetPosition(Vector3 world);
    Quaternion Rotation() const {
        if (!(known & kKnowsRotation)) KeepRotation();
        return worldRotation;
    }
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(EulerDegrees(degrees)); }
    // The product of the scales up the chain (exact without rotated non-uniform scales).
    Vector3 LossyScale() const {
        if (!(known & kKnowsScale)) KeepScale();
        return lossyScale;
    }
    // Changes whenever the world pose (position, rotation, scale) may have changed, here or up the
    // chain: a caller that keeps something derived from the pose compares this instead of the pose.
    std::uint64_t WorldVersion() const {
        if (unread) MarkRead();
        return worldVersion;
    }
    // Changes whenever any transform's local scale or parent changes: while it stays, no lossy
    // scale anywhere has changed.
    static std::uint64_t ScaleEpoch() { return scaleEpoch; }

    Vector3 Forward() const { return Rotation() * Vector3{0, 0, 1}; }
    Vector3 Right() const { return Rotation() * Vector3{1, 0, 0}; }
    Vector3 Up() const { return Rotation() * Vector3{0, 1, 0}; }

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return glm::inverse(Rotation()) * world; }
    void Translate(Vector3 world) { SetPosition(Position() + world); }
    // Turns about a world axis through the object's own position.
    void Rotate(Vector3 axis, float degrees) { SetRotation(AngleAxis(degrees, axis) * Rotation()); }
    void LookAt(Vector3 worldTarget, Vector3 up = {0, 1, 0});

    Transform* Parent() const { return parent; }
    // Re-parents; keeps the world pose unless `worldPositionStays` is false. nullptr = scene root.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children.size(); }
    Transform* GetChild(std::size_t index) const { return index < children.size() ? children[index] : nullptr; }
    const std::vector<Transform*>& Children() const { return children; }
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    // A descendant by a slash-separated path of names ("Gun/Muzzle"); nullptr when none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

private:
    friend class Scene;
    friend class SceneObject;

    enum : std::uint8_t { kKnowsPosition = 1, kKnowsRotation = 2, kKnowsScale = 4, kKnowsMatrix = 8 };

    // A local value set: the world values here and below are dropped unless it is the same bits.
    // Whether the field changed.
    template <typename V>
    bool Assign(V& field, const V& value) {
        if (std::memcmp(&field, &value, sizeof(V)) == 0) return false;
        field = value;
        WorldChanged();
        return true;
    }
    // A new local position moves this transform and everything below it, but turns and scales
    // nothing: the kept world rotations and scales stay, as they are worked out from the local
    // rotations and scales up the chain alone.
    bool AssignPosition(Vector3 value) {
        if (std::memcmp(&localPosition, &value, sizeof(Vector3)) == 0) return false;
        localPosition = value;
        if (!unread) ForgetPositions();
        return true;
    }
    // Drops the kept world values of this transform and everything below it. An unread transform
    // knows no world position, and nothing below it does; if it knows nothing at all, nor does
    // anything below it (a transform knows its world rotation or scale only while its parent does).
    void WorldChanged() {
        if (!unread || known != 0) Forget();
    }
    void Forget();
    void ForgetPositions();
    // Something was read here: the transforms up the chain are no longer untouched since a change.
    void MarkRead() const;
    void KeepPosition() const;
    void KeepRotation() const;
    void KeepScale() const;
    // InverseTransformPoint one parent at a time with glm's own operations (any depth).
    Vector3 InverseTransformPointByParts(Vector3 world) const;

    SceneObject* object;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};
    // World values kept since the last change up the chain (the bits of `known` say which).
    mutable Vector3 worldPosition{0, 0, 0};
    mutable Quaternion worldRotation{1, 0, 0, 0};
    mutable Vector3 lossyScale{1, 1, 1};
    mutable glm::mat4 localToWorld{1.0f};
    std::uint64_t worldVersion = 1;
    mutable std::uint8_t known = 0;
    // Nothing here or below has been read since the last change: a further change need not walk
    // the subtree again. If a transform is unread, so is everything below it.
    mutable bool unread = true;
    static inline std::uint64_t scaleEpoch = 1;
};

} // namespace vexa
