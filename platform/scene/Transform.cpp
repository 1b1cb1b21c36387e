#include "platform/scene/Transform.h"

#include "platform/core/Assert.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <array>
#include <cstddef>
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
    // Translation * rotation * scale: a point is scaled first and moved last, the same order
    // TransformPoint uses.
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

static_assert(sizeof(Quaternion) == 4 * sizeof(float) && offsetof(Quaternion, x) == 0 &&
              offsetof(Quaternion, w) == 3 * sizeof(float));
// x, y, z, w in the four lanes.
__m128 Load(const Quaternion& q) { return _mm_loadu_ps(&q.x); }

__m128 Yzx(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1)); }

// glm's cross product lane by lane: (x * y.yzx - x.yzx * y).yzx is x.y * y.z - x.z * y.y and so
// on, glm's own products and differences in glm's order (only a product's factors swap places,
// which changes no bit). `xYzx` is x.yzx, shared by both products of a turn. The fourth lane stays
// in the fourth lane.
__m128 Cross(__m128 x, __m128 xYzx, __m128 y) {
    const __m128 a = _mm_sub_ps(_mm_mul_ps(x, Yzx(y)), _mm_mul_ps(xYzx, y));
    return Yzx(a);
}

// A transform's Vector3 member in the three low lanes and 0 in the fourth: one 16-byte load, which
// also reads the first float of the member after it (localPosition is followed by localRotation,
// localScale by worldPosition), and a mask. Every operation of the walks is lane by lane or keeps the
// fourth lane in place, so that lane never reaches the other three.
__m128 Load3(const Vector3& member) {
    const __m128 lowThree = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    return _mm_and_ps(_mm_loadu_ps(&member.x), lowThree);
}

} // namespace
#endif

// Up the chain one parent at a time: position + rotation * (scale * point) at each. With SSE2 the
// three components go side by side through the very operations glm's quaternion product does
// (v + ((uv * w) + uuv) * 2, uv and uuv two cross products), in the same order, so the bits are
// the same as glm's; only the shuffling around them is saved.
Vector3 Transform::TransformPoint(Vector3 local) const {
#if defined(__SSE2__)
    // Load3's fourth lane reads the member after a position or scale: it must be one of ours.
    static_assert(offsetof(Transform, localRotation) == offsetof(Transform, localPosition) + sizeof(Vector3) &&
                  offsetof(Transform, worldPosition) == offsetof(Transform, localScale) + sizeof(Vector3));
    __m128 p = Lanes(local);
    const __m128 two = _mm_set1_ps(2.0f);
    for (const Transform* t = this; t; t = t->parent) {
        const __m128 q = Load(t->localRotation); // the axis in the three low lanes
        const __m128 w = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 qYzx = Yzx(q);
        const __m128 v = _mm_mul_ps(Load3(t->localScale), p);
        const __m128 uv = Cross(q, qYzx, v);
        const __m128 uuv = Cross(q, qYzx, uv);
        const __m128 turned = _mm_add_ps(v, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(uv, w), uuv), two));
        p = _mm_add_ps(Load3(t->localPosition), turned);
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
    const __m128 negate = _mm_set1_ps(-0.0f);
    while (depth > 0) {
        const Transform* t = chain[static_cast<std::size_t>(--depth)];
        const Quaternion& r = t->localRotation;
        const float norm = (r.w * r.w + r.x * r.x) + (r.y * r.y + r.z * r.z);
        // Each part over the norm; the axis is the negated quotient, the same bits as the negated
        // part over the norm.
        const __m128 q = _mm_div_ps(Load(r), _mm_set1_ps(norm));
        const __m128 w = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 axis = _mm_xor_ps(q, negate);
        const __m128 axisYzx = Yzx(axis);
        const __m128 v = _mm_sub_ps(p, Load3(t->localPosition));
        const __m128 uv = Cross(axis, axisYzx, v);
        const __m128 uuv = Cross(axis, axisYzx, uv);
        const __m128 unrotated = _mm_add_ps(v, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(uv, w), uuv), two));
        const __m128 scale = Load3(t->localScale);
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
    // A target at the object's own position gives no direction; the rotation then stays as it is.
    if (Normalized(direction) == Vector3{0, 0, 0}) return;
    SetRotation(LookRotation(direction, up));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as its own child. SetParent relies on that
    // to refuse making an object its own parent.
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
    // Each pass consumes one name: "Gun/Muzzle" looks for "Gun" here, then "Muzzle" under it. An
    // empty path returns this transform itself.
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children) {
            // Destroyed children are passed over, so a live sibling of the same name further on
            // can still match.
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
