/*
 * Hands out ids made of a slot index and a generation, and turns them back into pointers. Released
 * slots form a chain through nextFree, starting at FreeHead, and Acquire takes from it before
 * growing the table. Retire hides a target from Resolve while ResolveRetired still finds it, until
 * Release frees the slot.
 */
#include "platform/scene/Handles.h"

namespace vexa {

namespace {
std::uint32_t& FreeHead() {
    // UINT32_MAX marks an empty chain.
    static std::uint32_t head = UINT32_MAX;
    return head;
}
} // namespace

std::vector<Handles::Slot>& Handles::Slots() {
    static std::vector<Slot> slots = [] {
        std::vector<Slot> s;
        s.reserve(4096);
        s.emplace_back(); // slot 0 is never handed out
        s[0].generation = 0;
        return s;
    }();
    return slots;
}

ObjectId Handles::Acquire(void* target) {
    auto& slots = Slots();
    std::uint32_t index;
    if (FreeHead() != UINT32_MAX) {
        index = FreeHead();
        FreeHead() = slots[index].nextFree;
    } else {
        slots.emplace_back();
        index = static_cast<std::uint32_t>(slots.size() - 1);
    }
    slots[index].target = target;
    slots[index].retired = false;
    return {index, slots[index].generation};
}

void Handles::Release(ObjectId id) {
    auto& slots = Slots();
    // A second release of the same id stops here, because the first one changed the generation.
    if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) return;
    Slot& slot = slots[id.index];
    slot.target = nullptr;
    slot.retired = false;
    // Old ids stop matching: after {5, 1} is released, the slot's next user gets {5, 2}.
    ++slot.generation;
    // Generation 0 is skipped on wrap-around, so only slot 0 carries it.
    if (slot.generation == 0) slot.generation = 1;
    slot.nextFree = FreeHead();
    FreeHead() = id.index;
}

void Handles::Retire(ObjectId id) {
    auto& slots = Slots();
    if (id.index < slots.size() && slots[id.index].generation == id.generation) slots[id.index].retired = true;
}

void* Handles::ResolveRetired(ObjectId id) {
    auto& slots = Slots();
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.target : nullptr;
}

} // namespace vexa
