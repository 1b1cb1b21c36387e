#include "platform/scene/Transform.h"

#include "platform/core/Assert.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <glm/gtc/quaternion.hpp>

namespace vexa {

void Transform::Forget() {
    known = 0;
    unread = true;
    ++worldVersion;
    for (Transform* child : children) {
        if (!child->unread || child->known != 0) child->Forget();
    }
}

void Transform::ForgetPositions() {
    known &= static_cast<std::uint8_t>(~(kKnowsPosition | kKnowsMatrix));
    unread = true;
    ++worldVersion;
    for (Transform* child : children) {
        if (!child->unread) child->ForgetPositions();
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

void Transform::SetPosition(Vector3 world) { AssignPosition(parent ? parent->InverseTransformPoint(world) : world); }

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

#if defined(__SSE2__)
namespace {

__m128 Lanes(Vector3 v) { return _mm_set_ps(0.0f, v.z, v.y, v.x); }

// glm's cross product, x.y * y.z - y.y * x.z and so on, lane by lane.
__m128 Cross(__m128 x, __m128 y) {
    const __m128 xYzx = _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 xZxy = _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 yYzx = _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 yZxy = _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(xYzx, yZxy), _mm_mul_ps(yYzx, xZxy));
}

} // namespace
#endif

// Up the chain one parent at a time: position + rotation * (scale * point) at each. With SSE2 the
// three components go side by side through the very operations glm's quaternion product does
// (v + ((uv * w) + uuv) * 2, uv and uuv two cross products), in the same order, so the bits are
// the same as glm's; only the shuffling around them is saved.
Vector3 Transform::TransformPoint(Vector3 local) const {
#if defined(__SSE2__)
    __m128 p = Lanes(local);
    const __m128 two = _mm_set1_ps(2.0f);
    for (const Transform* t = this; t; t = t->parent) {
        const Quaternion q = t->localRotation;
        const __m128 axis = _mm_set_ps(0.0f, q.z, q.y, q.x);
        const __m128 v = _mm_mul_ps(Lanes(t->localScale), p);
        const __m128 uv = Cross(axis, v);
        const __m128 uuv = Cross(axis, uv);
        const __m128 turned = _mm_add_ps(v, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(uv, _mm_set1_ps(q.w)), uuv), two));
        p = _mm_add_ps(Lanes(t->localPosition), turned);
    }
    alignas(16) float out[4];
    _mm_store_ps(out, p);
    return {out[0], out[1], out[2]};
#else
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent) p = t->localPosition + t->localRotation * (t->localScale * p);
    return p;
#endif
}

// Down the chain from the root: at each, the point less the position, turned back by the inverse
// rotation, divided by the scale (0 where a scale is 0). With SSE2 as in TransformPoint: glm's
// operations (the inverse is the conjugate over (w² + x²) + (y² + z²)) lane by lane, in order.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
#if defined(__SSE2__)
    constexpr int kRoom = 32;
    std::array<const Transform*, kRoom> chain;
    int depth = 0;
    for (const Transform* t = this; t; t = t->parent) {
        if (depth == kRoom) return InverseTransformPointByParts(world);
        chain[static_cast<std::size_t>(depth++)] = t;
    }
    __m128 p = Lanes(world);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 zero = _mm_setzero_ps();
    while (depth > 0) {
        const Transform* t = chain[static_cast<std::size_t>(--depth)];
        const Quaternion q = t->localRotation;
        const float norm = (q.w * q.w + q.x * q.x) + (q.y * q.y + q.z * q.z);
        const float w = q.w / norm;
        const __m128 axis = _mm_div_ps(_mm_set_ps(0.0f, -q.z, -q.y, -q.x), _mm_set1_ps(norm));
        const __m128 v = _mm_sub_ps(p, Lanes(t->localPosition));
        const __m128 uv = Cross(axis, v);
        const __m128 uuv = Cross(axis, uv);
        const __m128 unrotated = _mm_add_ps(v, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(uv, _mm_set1_ps(w)), uuv), two));
        const __m128 scale = _mm_set_ps(1.0f, t->localScale.z, t->localScale.y, t->localScale.x);
        const __m128 kept = _mm_cmpneq_ps(scale, zero);
        p = _mm_and_ps(kept, _mm_div_ps(unrotated, scale));
    }
    alignas(16) float out[4];
    _mm_store_ps(out, p);
    return {out[0], out[1], out[2]};
#else
    return InverseTransformPointByParts(world);
#endif
}

Vector3 Transform::InverseTransformPointByParts(Vector3 world) const {
    const Vector3 inParent = parent ? parent->InverseTransformPointByParts(world) : world;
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
