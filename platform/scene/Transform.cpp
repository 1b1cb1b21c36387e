#include "platform/scene/Transform.h"

#include "platform/core/Assert.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vexa {

void Transform::Forget() {
    known = 0;
    unread = true;
    ++worldVersion;
    for (Transform* child : children) {
        if (!child->unread) child->Forget();
    }
}

void Transform::MarkRead() const {
    for (const Transform* t = this; t && t->unread; t = t->parent) t->unread = false;
}

// The point through the chain one parent at a time, as an uncached read always did: kept values
// must be the same bits.
void Transform::KeepPosition() const {
    worldPosition = parent ? parent->TransformPoint(localPosition) : localPosition;
    known |= kKnowsPosition;
    MarkRead();
}

void Transform::KeepRotation() const {
    worldRotation = parent ? parent->Rotation() * localRotation : localRotation;
    known |= kKnowsRotation;
    MarkRead();
}

void Transform::KeepScale() const {
    lossyScale = parent ? parent->LossyScale() * localScale : localScale;
    known |= kKnowsScale;
    MarkRead();
}

void Transform::SetPosition(Vector3 world) {
    Assign(localPosition, parent ? parent->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quaternion world) {
    Assign(localRotation, parent ? glm::normalize(glm::inverse(parent->Rotation()) * world) : world);
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    if (!(known & kKnowsMatrix)) {
        localToWorld = parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
        known |= kKnowsMatrix;
        MarkRead();
    }
    return localToWorld;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 here = localPosition + localRotation * (localScale * local);
    return parent ? parent->TransformPoint(here) : here;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    const Vector3 unrotated = glm::inverse(localRotation) * (inParent - localPosition);
    auto safeDivide = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {safeDivide(unrotated.x, localScale.x), safeDivide(unrotated.y, localScale.y),
            safeDivide(unrotated.z, localScale.z)};
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
    const Vector3 direction = worldTarget - Position();
    if (Normalized(direction) == Vector3{0, 0, 0}) return;
    SetRotation(LookRotation(direction, up));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    if (newParent && newParent->IsChildOf(*this)) {
        VEXA_ASSERT(false, "SetParent would make an object its own ancestor");
        return;
    }
    if (newParent && newParent->object->IsTemplate() != object->IsTemplate()) {
        VEXA_ASSERT(false, "SetParent between a template and a scene object");
        return;
    }
    const Vector3 keptPosition = Position();
    const Quaternion keptRotation = Rotation();
    const Vector3 worldScale = LossyScale();
    Scene& scene = object->GetScene();
    scene.Unlink(*object);
    parent = newParent;
    object->StructureChanged();
    if (parent) {
        parent->children.push_back(this);
        parent->object->StructureChanged();
    } else {
        scene.AddRoot(*object);
    }
    scene.Reordered();
    WorldChanged();
    ++scaleEpoch;
    if (worldPositionStays) {
        SetPosition(keptPosition);
        SetRotation(keptRotation);
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3{1, 1, 1};
        auto safeDivide = [](float v, float s) { return s != 0 ? v / s : v; };
        SetLocalScale({safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                       safeDivide(worldScale.z, parentScale.z)});
    }
    object->UpdateActiveInHierarchy(parent ? parent->object->IsActiveInHierarchy() : true);
}

std::size_t Transform::SiblingIndex() const {
    if (!parent) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<std::size_t>(it - parent->children.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    if (!parent) return;
    auto& siblings = parent->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
    parent->object->StructureChanged();
    object->GetScene().Reordered();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children) {
            if (!child->object->IsDestroyed() && child->object->Name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

} // namespace vexa
