#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vexa {

// Layer masks for the physics queries and the collision matrix: bit n stands for layer n. The
// names come from LayerNames (ProjectSettings/layers.json of the engine's assets folder).
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr std::uint32_t kAll = 0xFFFFFFFFu;

    // The layer with that name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; an unknown name is logged and adds nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr std::uint32_t Bit(int layer) {
        return layer >= 0 && layer < kCount ? (1u << static_cast<unsigned>(layer)) : 0u;
    }
};

} // namespace vexa
