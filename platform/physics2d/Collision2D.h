#pragma once

#include "platform/core/Math.h"
#include "platform/physics2d/ContactPoint2D.h"

#include <array>
#include <span>

namespace vexa {

class Collider2D;
class Rigidbody2D;

// What a component learns when its 2D collider starts touching another. Seen from the receiver:
// `otherCollider` is its own collider, `collider` the one it touched. The pointers are valid for
// the duration of the callback; the contact points are held by value.
struct Collision2D {
    static constexpr int kMaxContacts = 4; // a touch between two convex pieces has one or two

    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;      // on `collider`; null for a static collider
    Rigidbody2D* otherRigidbody = nullptr; // on `otherCollider`
    std::array<ContactPoint2D, kMaxContacts> contacts{};
    int contactCount = 0;
    // Velocity of the touched body relative to the receiver's, at the first contact point, as it
    // was when the contact began (before the solver separated them).
    Vector2 relativeVelocity{0, 0};

    std::span<const ContactPoint2D> Contacts() const {
        return {contacts.data(), static_cast<std::size_t>(contactCount)};
    }
    void AddContact(const ContactPoint2D& point) {
        if (contactCount < kMaxContacts) contacts[static_cast<std::size_t>(contactCount++)] = point;
    }
};

} // namespace vexa
