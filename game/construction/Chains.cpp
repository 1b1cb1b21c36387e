/*
 * Lays a row of hinged links along the line through the object's children and ties its two ends to
 * the colliders found there. Init looks up those colliders and derives the link mass, then calls
 * makeChain for each pair of neighbouring children. linkBodyToConnect, linkNumber and originLink
 * carry over from one makeChain call to the next, which joins the pieces into a single chain.
 * TryToBind needs the first and last link, so it runs after the whole path is laid.
 */
#include "game/construction/Chains.h"

#include "platform/core/Assert.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

Vector2 Flat(Vector3 v) { return {v.x, v.y}; }

// A link's end takes this share of the body's mass under it; none over fixed scenery or nothing.
float EndMass(const Collider2D* c) {
    if (!c) return 0;
    const auto* body = c->Object().GetComponent<Rigidbody2D>();
    return body ? body->Mass() * Chains::kEndMassShare : 0.0f;
}

} // namespace

void Chains::Init() {
    Transform& path = GetTransform();
    const std::size_t n = path.ChildCount();
    VEXA_ASSERT(n >= 2, "a chain needs at least two path points (children)");
    VEXA_ASSERT(chainLinkPrefab, "a chain needs its chainLinkPrefab");
    // Repeats the asserted conditions, so that wherever the asserts let execution go on, a chain
    // that fails them lays nothing and is still removed.
    if (n >= 2 && chainLinkPrefab) {
        // Both lookups come before any link exists; afterwards a link lying over a path end could
        // be the collider that is found.
        colliderUnderOrigin = Physics2D::OverlapPoint(Flat(path.GetChild(0)->Position()));
        colliderUnderEnd = Physics2D::OverlapPoint(Flat(path.GetChild(n - 1)->Position()));
        // The heavier end decides. With bodies of mass 9 and 4.5 under the ends the shares are 2
        // and 1, so each link gets 0.5 * 2 = 1.
        avgLinkMass = 0.5f * std::max(EndMass(colliderUnderOrigin.Get()), EndMass(colliderUnderEnd.Get()));
        links.clear();
        for (std::size_t k = 1; k < n; ++k)
            makeChain(Flat(path.GetChild(k - 1)->Position()), Flat(path.GetChild(k)->Position()));
        if (!links.empty()) {
            Rigidbody2D* last = linkBodyToConnect.Get();
            TryToBind(last ? &last->Object() : nullptr, colliderUnderEnd.Get(), 0.5f);
            TryToBind(originLink.Get(), colliderUnderOrigin.Get(), -0.5f);
        }
    }
    Destroy(&Object());
}

void Chains::makeChain(Vector2 origin, Vector2 end) {
    const float theta = std::atan2(end.y - origin.y, end.x - origin.x);
    const float length = glm::distance(origin, end);
    const Vector3 baseScale{linkScale, 0.5f * linkScale, 0.25f * linkScale};

    // The link's width at this scale, from a probe that is gone again at the end of the frame.
    SceneObject* probe = Instantiate(*chainLinkPrefab);
    probe->GetTransform().SetLocalScale(baseScale);
    const auto* probeBox = probe->GetComponent<BoxCollider2D>();
    const float width = probeBox ? 2.0f * probeBox->GetBounds().extents.x : 0.0f;
    Destroy(probe);
    VEXA_ASSERT(width > 0, "a chain link needs a BoxCollider2D with a width");
    // Written as a negation so that a NaN width stops here as well as zero; the width is a divisor
    // below.
    if (!(width > 0)) return;

    // Rounding down means links are stretched, never squeezed: a length of 1 with links 0.3 wide
    // gives 3 links, seg 0.333 and stretch 1.11. A segment shorter than one link gets none.
    const int count = static_cast<int>(length / width);
    if (count < 1) return;
    const float seg = length / static_cast<float>(count);
    const float stretch = seg / width;
    const Vector2 along{std::cos(theta), std::sin(theta)};
    Transform* parent = GetTransform().Parent();
    for (int i = 0; i < count; ++i) {
        // The centre of link i; in the same example the centres lie 0.167, 0.5 and 0.833 along the
        // segment.
        const Vector2 p = origin + (seg * static_cast<float>(i) + seg / 2) * along;
        SceneObject* link = Instantiate(*chainLinkPrefab, parent ? &parent->Object() : nullptr);
        links.emplace_back(link);
        Vector3 scale = baseScale;
        auto* body = link->GetComponent<Rigidbody2D>();
        VEXA_ASSERT(body, "a chain link needs a Rigidbody2D");
        if (!body) return;
        body->SetGravityScale(linkGravityScale);
        body->SetMass(avgLinkMass);
        if (!originLink) originLink = link;
        link->SetName("link");
        // linkNumber counts over the whole path, so the alternation does not start again at a
        // bend.
        if (linkNumber % 2 == 1) scale.y *= 0.5f; // every other link is thinner
        scale.x *= stretch;                       // the links exactly fill the segment
        link->GetTransform().SetLocalScale(scale);
        body->SetPosition(p);
        body->SetRotation(theta * 57.29578f);
        // Only the first link of the whole chain has no predecessor; Init ties that one through
        // originLink.
        if (Rigidbody2D* previous = linkBodyToConnect.Get()) {
            auto* hinge = link->AddComponent<HingeJoint2D>();
            hinge->SetBreakForce(avgLinkMass * kBreakForcePerKilogram);
            hinge->SetAnchor({-0.5f, 0});
            // Switched off before the connected anchor is set, so that the explicit value below is
            // the one that holds.
            hinge->SetAutoConfigureConnectedAnchor(false);
            hinge->SetConnectedBody(previous);
            hinge->SetConnectedAnchor({0.5f, 0});
        }
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        linkBodyToConnect = body;
        ++linkNumber;
    }
}

void Chains::TryToBind(SceneObject* obj, Collider2D* colliderToConnect, float anchorOffset) {
    if (!colliderToConnect || !obj) return;
    auto* hinge = obj->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({anchorOffset, 0});
    if (Rigidbody2D* body = colliderToConnect->AttachedRigidbody()) hinge->SetConnectedBody(body);
}

VEXA_REGISTER_COMPONENT(Chains, VEXA_FIELD(chainLinkPrefab), VEXA_FIELD(linkScale), VEXA_FIELD(numberOfWeakLink),
                        VEXA_FIELD(linkGravityScale));

} // namespace vexa
