#pragma once

#include "platform/scene/Layers.h"

#include <filesystem>

namespace vexa {

// Reads ProjectSettings/layers.json ({"layers": [up to 32 names]}) for the layer table (Layers),
// which it serves from start-up.
class LayerFile {
public:
    // Fills `names` from the file of `assetsDir`; false (and a warning) when it is missing or bad.
    static bool Read(const std::filesystem::path& assetsDir, Layers::Names& names);
};

} // namespace vexa
