#pragma once

#include <cstdint>

namespace vexa {

// Opaque handle: a slot and the generation of what lived there when the handle was made. A handle
// whose generation no longer matches its slot names something that is gone.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 = never valid
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

} // namespace vexa
