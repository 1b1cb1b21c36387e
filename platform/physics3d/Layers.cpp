/*
 * Turns layer names into numbers and masks, with LayerNames as the source.
 */
#include "platform/physics3d/Layers.h"

#include "platform/core/Log.h"
#include "platform/data/LayerNames.h"

namespace vexa {

// An empty name is refused here, so it cannot match an unnamed layer.
int Layers::NameToLayer(std::string_view name) { return name.empty() ? -1 : LayerNames::Find(name); }

std::string Layers::LayerToName(int layer) { return LayerNames::Name(layer); }

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Error("layers: no layer is named \"" + std::string(name) + "\"");
            continue;
        }
        // Layers 0 and 3 together give 1 | 8 = 9.
        mask |= Bit(layer);
    }
    return mask;
}

} // namespace vexa
