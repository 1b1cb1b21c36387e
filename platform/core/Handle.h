#pragma once

#include <cstdint>

namespace vexa {

// Names an entry of a SlotTable: its slot and the generation of what lived there when the handle
// was made. A handle whose generation no longer matches its slot names something that is gone, so
// a handle kept past its entry's end reads as empty instead of naming whatever took the slot.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 = never valid
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(Handle, Handle) = default;
};

} // namespace vexa
