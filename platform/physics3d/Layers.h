#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vexa {

// The names of the 32 collision layers (assets/ProjectSettings/layers.json) and masks built from
// them. A mask has bit n set for layer n. Until a file is loaded only layer 0 has a name, "Default".
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr std::uint32_t kAll = 0xFFFFFFFFu;

    // Reads {"layers": [32 names]}; on a bad file logs what is wrong with it and keeps the names.
    static bool Load(const std::filesystem::path& file);
    // Loads <assets>/ProjectSettings/layers.json once per assets folder.
    static void EnsureLoaded(const std::filesystem::path& assetsDir);

    // The layer with that name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty for an unnamed or out-of-range layer.
    static std::string_view LayerToName(int layer);
    // The mask of the named layers; an unknown name is logged and adds nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr std::uint32_t Bit(int layer) {
        return layer >= 0 && layer < kCount ? (1u << static_cast<unsigned>(layer)) : 0u;
    }
};

} // namespace vexa
