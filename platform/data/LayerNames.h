#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vexa {

// The names of the 32 layers, from ProjectSettings/layers.json in the assets folder (read on first
// use, again when the assets folder changes). Without the file only "Default" (layer 0) is named.
class LayerNames {
public:
    // The layer called `name`, or -1 when no layer has that name.
    static int Find(std::string_view name);
    // The name of `layer` ("" for an unnamed or out-of-range layer).
    static std::string Name(int layer);
    // Reads the names from `assetsDir`; false (and a warning) when the file is missing or bad.
    static bool Load(const std::filesystem::path& assetsDir);
};

} // namespace vexa
