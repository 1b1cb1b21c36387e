#pragma once

#include "platform/core/Handle.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace vexa {

// Entries kept in slots that are reused, named by generation-checked handles. A freed slot is the
// first to be taken again (last freed, first reused), so a table that empties and refills numbers
// its entries as it did before; walks go over the live entries in slot order. Values stay where
// they are until the table grows: hold an index or a handle across anything that may insert, not a
// reference. `kLastGeneration` is the generation after which a slot's count starts again at 1.
template <typename T, std::uint32_t kLastGeneration = UINT32_MAX>
class SlotTable {
    static_assert(kLastGeneration >= 1, "a slot needs at least one generation");
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;
    // The bookkeeping first: a walk reads `live` next to the start of the value it then uses.
    struct Slot {
        std::uint32_t generation = 1;
        std::uint32_t nextFree = kNoSlot;
        bool live = false;
        T value;
    };

public:
    // Takes the most recently freed slot, or a new one; the value is built in place.
    template <typename... Args>
    Handle Emplace(Args&&... args) {
        std::uint32_t index;
        if (freeHead != kNoSlot) {
            index = freeHead;
            Slot& slot = slots[index];
            freeHead = slot.nextFree;
            slot.value = T(std::forward<Args>(args)...);
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back(Slot{1, kNoSlot, false, T(std::forward<Args>(args)...)});
        }
        Slot& slot = slots[index];
        slot.live = true;
        ++live;
        return {index, slot.generation};
    }

    // Frees the entry a live handle names; a stale or empty handle changes nothing (false). The old
    // value is destroyed after the table is whole again, so its destructor may use the table.
    bool Erase(Handle handle) {
        if (!Contains(handle)) return false;
        Slot& slot = slots[handle.index];
        slot.live = false;
        slot.generation = slot.generation == kLastGeneration ? 1 : slot.generation + 1;
        slot.nextFree = freeHead;
        freeHead = handle.index;
        --live;
        [[maybe_unused]] T gone = std::move(slot.value);
        slot.value = T();
        return true;
    }
    bool EraseAt(std::uint32_t index) { return index < slots.size() && Erase(HandleAt(index)); }

    bool Contains(Handle handle) const {
        return handle.index < slots.size() && slots[handle.index].live &&
               slots[handle.index].generation == handle.generation;
    }
    T* Find(Handle handle) { return Contains(handle) ? &slots[handle.index].value : nullptr; }
    const T* Find(Handle handle) const { return Contains(handle) ? &slots[handle.index].value : nullptr; }

    // By slot, live or free (a free slot holds a default value): for walks by index that go on
    // while entries come and go.
    std::uint32_t SlotCount() const { return static_cast<std::uint32_t>(slots.size()); }
    bool IsLive(std::uint32_t index) const { return index < slots.size() && slots[index].live; }
    T& operator[](std::uint32_t index) { return slots[index].value; }
    const T& operator[](std::uint32_t index) const { return slots[index].value; }
    // The handle of the entry now in that slot (a stale one for a free slot).
    Handle HandleAt(std::uint32_t index) const { return {index, slots[index].generation}; }

    std::size_t Size() const { return live; }
    bool Empty() const { return live == 0; }
    void Reserve(std::size_t count) { slots.reserve(count); }
    std::size_t Capacity() const { return slots.capacity(); }

    // Forgets every slot: the next entries are numbered from slot 0 again, with their generations
    // started over, so a handle from before may name a new entry. Only for a table none of whose
    // handles are still held.
    void Reset() {
        slots.clear();
        freeHead = kNoSlot;
        live = 0;
    }

    // The live entries in slot order. A walk must not insert (it keeps where the slots are);
    // erasing the entry it stands on is fine.
    template <bool kConst>
    class Walk {
        using Stored = std::conditional_t<kConst, const Slot, Slot>;
        using Value = std::conditional_t<kConst, const T, T>;

    public:
        Walk(Stored* first, std::uint32_t at, std::uint32_t count) : slots(first), index(at), limit(count) { Skip(); }
        Value& operator*() const { return slots[index].value; }
        Value* operator->() const { return &slots[index].value; }
        Walk& operator++() {
            ++index;
            Skip();
            return *this;
        }
        bool operator==(const Walk& other) const { return index == other.index; }
        std::uint32_t Index() const { return index; }

    private:
        void Skip() {
            while (index < limit && !slots[index].live) ++index;
        }
        Stored* slots;
        std::uint32_t index;
        std::uint32_t limit;
    };
    Walk<false> begin() { return {slots.data(), 0, SlotCount()}; }
    Walk<false> end() { return {slots.data(), SlotCount(), SlotCount()}; }
    Walk<true> begin() const { return {slots.data(), 0, SlotCount()}; }
    Walk<true> end() const { return {slots.data(), SlotCount(), SlotCount()}; }

private:
    std::vector<Slot> slots;
    std::uint32_t freeHead = kNoSlot;
    std::size_t live = 0;
};

} // namespace vexa
