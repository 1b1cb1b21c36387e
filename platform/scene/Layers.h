#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vexa {

// The 32 layers of scene objects: the one table of their names and the masks built from them (bit
// n stands for layer n) for the physics queries and collision matrices of both worlds. The names
// are the project's ProjectSettings/layers.json, read on first use and again when the running
// engine's assets folder changes; without the file only "Default" (layer 0) is named.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr std::uint32_t kAll = 0xFFFFFFFFu;
    using Names = std::array<std::string, kCount>;

    static constexpr bool IsLayer(int layer) { return layer >= 0 && layer < kCount; }
    // 0 for a number that is not a layer.
    static constexpr std::uint32_t Bit(int layer) { return IsLayer(layer) ? (1u << static_cast<unsigned>(layer)) : 0u; }

    // The layer with that name, or -1 when no layer has it ("" is no layer's name).
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; an unknown name is logged and adds nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);

    // Reads the names of `assetsDir` now; false (and a warning, "Default" alone named) when its
    // file is missing or bad.
    static bool Load(const std::filesystem::path& assetsDir);

    // The reader of an assets folder's layer file (the data module's LayerFile registers itself at
    // start-up): fills `names` (all empty but "Default" beforehand); false when it cannot.
    using Reader = bool (*)(const std::filesystem::path& assetsDir, Names& names);
    static void SetReader(Reader reader);
};

} // namespace vexa
