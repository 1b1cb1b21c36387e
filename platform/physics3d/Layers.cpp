#include "platform/physics3d/Layers.h"

#include "platform/core/Log.h"

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>

namespace vexa {

namespace {
struct Table {
    std::array<std::string, Layers::kCount> names{"Default"};
    std::filesystem::path loadedFrom;
};

Table& Names() {
    static Table table;
    return table;
}
} // namespace

bool Layers::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        Log::Error("layers: cannot read " + file.string());
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("layers: " + file.string() + " is not a JSON object");
        return false;
    }
    const auto it = doc.find("layers");
    if (it == doc.end() || !it->is_array() || it->size() > kCount) {
        Log::Error("layers: " + file.string() + ": \"layers\" must be an array of at most 32 names");
        return false;
    }
    std::array<std::string, kCount> names;
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_string()) {
            Log::Error("layers: " + file.string() + ": layers[" + std::to_string(i) + "] is not a string");
            return false;
        }
        names[i] = (*it)[i].get<std::string>();
    }
    Names().names = std::move(names);
    Names().loadedFrom = file;
    return true;
}

void Layers::EnsureLoaded(const std::filesystem::path& assetsDir) {
    if (assetsDir.empty()) return;
    const std::filesystem::path file = assetsDir / "ProjectSettings" / "layers.json";
    if (Names().loadedFrom == file) return;
    Names().loadedFrom = file; // a bad file is reported once, not on every engine start
    Load(file);
}

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names().names;
    for (int i = 0; i < kCount; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names().names[static_cast<std::size_t>(layer)];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Error("layers: no layer is named \"" + std::string(name) + "\"");
            continue;
        }
        mask |= Bit(layer);
    }
    return mask;
}

} // namespace vexa
