/*
 * Keeps the 32 layer names in one process-wide table and answers lookups from name to index and
 * back. Find and Name go through Current, which calls Load when the table has not been read yet or
 * was read from another assets folder. Load resets the table to its defaults before reading, so a
 * failed read cannot leave names from the previous folder.
 */
#include "platform/data/LayerNames.h"

#include "platform/core/Log.h"
#include "platform/data/Resources.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>

namespace vexa {

namespace {
struct LayerState {
    bool loaded = false;
    std::filesystem::path assetsDir;
    std::array<std::string, 32> names;
};

LayerState& State() {
    static LayerState state;
    return state;
}

void Defaults(LayerState& state) {
    state.names = {};
    state.names[0] = "Default";
}

LayerState& Current() {
    LayerState& state = State();
    // Asked on every mask lookup (several per bullet and physics step): compare without copying,
    // spelling first.
    const std::filesystem::path& assets = Resources::AssetsDir();
    // The raw strings are compared first because that is cheap; only if they differ does the path
    // comparison run, which treats "a//b" and "a/b" as equal.
    if (!state.loaded || (state.assetsDir.native() != assets.native() && state.assetsDir != assets)) {
        LayerNames::Load(assets);
    }
    return state;
}
} // namespace

bool LayerNames::Load(const std::filesystem::path& assetsDir) {
    LayerState& state = State();
    // Set before anything can fail, so a missing file is warned about once and not reread on each
    // lookup.
    state.loaded = true;
    state.assetsDir = assetsDir;
    Defaults(state);
    const std::filesystem::path file = assetsDir / "ProjectSettings" / "layers.json";
    std::ifstream in(file);
    if (!in) {
        Log::Warn(file.string() + ": cannot be read; only the layer \"Default\" has a name");
        return false;
    }
    // With exceptions off, bad JSON yields a discarded value, which the is_object test below turns
    // away.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    const auto* layers = json.is_object() && json.contains("layers") ? &json["layers"] : nullptr;
    // The size limit also keeps the loop below inside the array.
    if (!layers || !layers->is_array() || layers->size() > state.names.size()) {
        Log::Warn(file.string() + ": expected {\"layers\": [up to 32 names]}; only \"Default\" has a name");
        return false;
    }
    for (std::size_t i = 0; i < layers->size(); ++i) {
        if (!(*layers)[i].is_string()) {
            Log::Warn(file.string() + ": /layers/" + std::to_string(i) + ": expected a string");
            // Drops the names already copied: a bad entry at index 5 must not leave entries 0 to 4
            // in use.
            Defaults(state);
            return false;
        }
        // The file may rename layer 0 as well; layers past the end of a shorter list stay unnamed.
        state.names[i] = (*layers)[i].get<std::string>();
    }
    return true;
}

int LayerNames::Find(std::string_view name) {
    // Unnamed layers are stored as empty strings, so an empty name would otherwise match the first
    // of them.
    if (name.empty()) return -1;
    const LayerState& state = Current();
    // If two layers share a name, the lower index wins.
    for (std::size_t i = 0; i < state.names.size(); ++i) {
        if (state.names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string LayerNames::Name(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Current().names[static_cast<std::size_t>(layer)];
}

} // namespace vexa
