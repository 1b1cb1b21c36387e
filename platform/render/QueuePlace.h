#pragma once

#include <cstdint>

namespace vexa {

class RenderQueue;

// Where an enabled camera, light or drawable is listed in its engine's render queue (held in a
// Transient, so a copy starts unlisted and lists itself when it is enabled).
struct QueuePlace {
    RenderQueue* queue = nullptr;
    std::uint32_t list = 0;  // which of the queue's lists
    std::uint32_t index = 0; // where in it
};

} // namespace vexa
