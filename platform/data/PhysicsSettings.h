#pragma once

#include "platform/scene/Layers.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vexa {

// What a physics settings file says, read the same way for both worlds (the 3D world's
// ProjectSettings/physics.json, the 2D world's physics2d.json). Every key is optional:
//   {"gravity": [x, y] or [x, y, z], "ignoreCollisions": [[layer, layer], ...], "queriesHitTriggers": bool}
// Gravity has as many numbers as the world has axes; a layer is a name of the layer table or a
// number 0..31. A bad entry is logged with the file and its path there and skipped; the rest still
// applies.
struct PhysicsSettings {
    std::vector<float> gravity; // empty: not given
    std::vector<std::pair<int, int>> ignoredPairs;
    std::optional<bool> queriesHitTriggers;
    bool clean = true; // false when an entry was skipped

    using LayerLookup = std::function<int(std::string_view)>;
    // The settings of `file` for a world of `axes` (2 or 3) dimensions, layer names through
    // `layerOf` (-1 for an unknown name); empty (and logged) when the file cannot be read or is not
    // a JSON object.
    static std::optional<PhysicsSettings> Read(const std::filesystem::path& file, int axes,
                                               const LayerLookup& layerOf = &Layers::NameToLayer);
};

} // namespace vexa
