#pragma once

#include "platform/data/AssetError.h"

#include <cstddef>
#include <vector>

namespace vexa {

class Engine;

// Loads and validates every asset file under the engine's assets folder: every JSON file must
// parse; templates (Resources/**/*.json), scenes (Scenes/*.json) and the files of every
// registered resource loader must load. The engine's scene is left as it was.
class AssetCheck {
public:
    struct Report {
        std::size_t filesChecked = 0;
        std::vector<AssetError> errors;
    };
    static Report Run(Engine& engine);
};

} // namespace vexa
