#pragma once

#include "platform/core/Id.h"

#include <cstdint>
#include <vector>

namespace vexa {

// Slot table behind weak references: each live scene object and component holds one slot; a
// reference keeps the slot and generation and reads as empty once they differ.
class Handles {
public:
    static ObjectId Acquire(void* target);
    static void Release(ObjectId id);
    // Makes the handle read as gone without freeing the slot (pending destruction).
    static void Retire(ObjectId id);
    static void* Resolve(ObjectId id) {
        auto& slots = Slots();
        if (id.index >= slots.size()) return nullptr;
        const Slot& slot = slots[id.index];
        return slot.generation == id.generation && !slot.retired ? slot.target : nullptr;
    }
    // Like Resolve, but still answers for a target whose destruction is pending.
    static void* ResolveRetired(ObjectId id);

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
        bool retired = false;
        std::uint32_t nextFree = UINT32_MAX;
    };
    static std::vector<Slot>& Slots();
};

} // namespace vexa
