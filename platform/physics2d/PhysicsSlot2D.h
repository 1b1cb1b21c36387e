#pragma once

#include "platform/core/Handle.h"

namespace vexa {

class Physics2D;

// Where a component's state lives inside the 2D world. A copy (a template being instantiated)
// starts unattached: the copy gets its own state when it is enabled.
struct PhysicsSlot2D {
    PhysicsSlot2D() = default;
    PhysicsSlot2D(const PhysicsSlot2D&) {}
    PhysicsSlot2D& operator=(const PhysicsSlot2D&) { return *this; }

    explicit operator bool() const { return world != nullptr; }
    void Reset() {
        world = nullptr;
        record = {};
    }

    Physics2D* world = nullptr;
    Handle record; // in the world's table of that kind of component
};

} // namespace vexa
