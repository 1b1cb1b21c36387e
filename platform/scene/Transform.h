#pragma once

#include "platform/core/Math.h"

#include <glm/mat4x4.hpp>
#include <string_view>
#include <vector>

namespace vexa {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent, and the ordered list of
// its children. World values are derived from the parent chain on every read.
class Transform {
public:
    explicit Transform(SceneObject& owner) : object(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *object; }

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 p) { localPosition = p; }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q) { localRotation = q; }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s) { localScale = s; }
    // Euler angles in degrees.
    Vector3 LocalEulerAngles() const { return ToEulerDegrees(localRotation); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = EulerDegrees(degrees); }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(EulerDegrees(degrees)); }
    // The product of the scales up the chain (exact without rotated non-uniform scales).
    Vector3 LossyScale() const;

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
    SceneObject* object;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};
};

} // namespace vexa
