/*
 * Keeps the anchored position and the transform's local x and y in agreement, whichever changed
 * last. Apply writes the transform from the anchors, the parent rectangle and the anchored
 * position, and records what it wrote. Sync compares the transform with that record and turns a
 * difference back into an anchored position. A rectangle driven by the canvas is left alone by
 * both and takes its size from sizeDelta alone.
 */
#include "platform/ui/RectTransform.h"
#include "platform/ui/ExactComponent.h"

#include "platform/scene/FieldInfo.h"

#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace vexa {

RectTransform::RectTransform(const RectTransform& other)
    : Component(other), anchorMin(other.anchorMin), anchorMax(other.anchorMax), pivot(other.pivot),
      sizeDelta(other.sizeDelta), drivenByCanvas(other.drivenByCanvas) {
    // Takes in a move of the source's transform that has not been read yet, so the copy gets the
    // current position.
    other.Sync();
    anchoredPosition = other.anchoredPosition;
    // The copy may sit under another parent: it places itself from its anchored position.
    applied = false;
}

void RectTransform::Awake() { Apply(); }

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    return parent ? ExactComponent<RectTransform>(parent->Object()) : nullptr;
}

// Walks up the parents on each call, as nothing is cached. In a parent 800 wide, anchors 0.25 to
// 0.75 with sizeDelta 20 give 420.
Vector2 RectTransform::Size() const {
    const RectTransform* parent = drivenByCanvas ? nullptr : ParentRect();
    if (!parent) return sizeDelta;
    return parent->Size() * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::GetRect() const {
    Vector2 size = Size();
    return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The inverse of Size, so the anchors must be set first: in a parent 800 wide with anchors 0 to 1,
// a width of 600 stores -200.
void RectTransform::SetSize(Vector2 size) {
    const RectTransform* parent = drivenByCanvas ? nullptr : ParentRect();
    Vector2 spanned = parent ? parent->Size() * (anchorMax - anchorMin) : Vector2{0, 0};
    sizeDelta = size - spanned;
}

void RectTransform::SetWidth(float width) { SetSize({width, Size().y}); }
void RectTransform::SetHeight(float height) { SetSize({Size().x, height}); }

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = drivenByCanvas ? nullptr : ParentRect();
    if (!parent) return {0, 0};
    Rect p = parent->GetRect();
    // The pivot picks the point between the two anchors. In a parent reaching from -400 to 400,
    // anchors 0 to 1 with pivot 0.5 give 0, and both anchors at 0 give -400.
    Vector2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return p.Min() + p.Size() * anchor;
}

void RectTransform::Sync() const {
    // Before the first Apply there is no record to compare with, and the stored anchored position
    // stands.
    if (!applied || drivenByCanvas) return;
    Vector3 local = GetTransform().LocalPosition();
    if (local == appliedLocal) return;
    const Transform* parent = GetTransform().Parent();
    ObjectId parentId = parent ? parent->Object().Id() : ObjectId{};
    // Moved by code since the last layout; re-parented objects are measured in their new parent.
    Vector2 reference = parentId == appliedParent ? appliedReference : AnchorReference();
    // With a reference of -400, a transform moved to x -350 reads as 50. Under the same parent the
    // recorded reference is used, so a parent resized since then is not mistaken for a move.
    anchoredPosition = Vector2{local.x, local.y} - reference;
    appliedLocal = local;
    appliedReference = reference;
    appliedParent = parentId;
}

void RectTransform::Apply() const {
    if (drivenByCanvas) return;
    // Must come before the write below, which would otherwise wipe out a move made directly on the
    // transform.
    Sync();
    Transform& transform = GetTransform();
    Vector2 reference = AnchorReference();
    // Starts from the present local position so that z is kept.
    Vector3 local = transform.LocalPosition();
    local.x = reference.x + anchoredPosition.x;
    local.y = reference.y + anchoredPosition.y;
    transform.SetLocalPosition(local);
    const Transform* parent = transform.Parent();
    appliedLocal = local;
    appliedReference = reference;
    appliedParent = parent ? parent->Object().Id() : ObjectId{};
    applied = true;
}

Vector2 RectTransform::AnchoredPosition() const {
    Sync();
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    // Brings the record up to date before the new value is stored. Without it, the Sync inside
    // Apply could find an older move and replace `position` with it.
    Sync();
    anchoredPosition = position;
    Apply();
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    // Applies this rectangle only; the parents' transforms are used as they stand.
    Apply();
    Rect r = GetRect();
    const Transform& t = GetTransform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::ScreenRect() const {
    auto corners = WorldCorners();
    Vector2 lo{corners[0].x, corners[0].y}, hi = lo;
    for (const Vector3& c : corners) {
        lo = glm::min(lo, Vector2{c.x, c.y});
        hi = glm::max(hi, Vector2{c.x, c.y});
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 point) const {
    Apply();
    const Transform& t = GetTransform();
    Vector3 scale = t.LossyScale();
    // A rectangle scaled to nothing (a star tweening in from scale 0) covers no point.
    if (std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f) return false;
    // Going back to local space undoes rotation and scale, so a plain rectangle test is enough.
    Vector3 local = t.InverseTransformPoint({point.x, point.y, t.Position().z});
    return GetRect().Contains({local.x, local.y});
}

VEXA_REGISTER_COMPONENT(RectTransform, VEXA_FIELD(anchorMin), VEXA_FIELD(anchorMax), VEXA_FIELD(pivot),
                        VEXA_FIELD(sizeDelta), VEXA_FIELD(anchoredPosition));

} // namespace vexa
