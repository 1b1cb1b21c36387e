/*
 * Answers name and number lookups from one process-wide table, filled on the first lookup and
 * refilled when the assets folder changes. Find and Name both go through Current, which compares
 * the folder in use with the one last read and calls Load when they differ. Load starts from the
 * default names and lets the file overwrite them, layer 0 included.
 */
#include "platform/data/LayerNames.h"

#include "platform/core/Log.h"
#include "platform/data/DataFile.h"
#include "platform/data/Resources.h"

#include <array>
#include <vector>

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
    if (!state.loaded || (state.assetsDir.native() != assets.native() && state.assetsDir != assets)) {
        LayerNames::Load(assets);
    }
    return state;
}
} // namespace

bool LayerNames::Load(const std::filesystem::path& assetsDir) {
    LayerState& state = State();
    // Set before the file is read, along with the folder, so that a failed read counts as done;
    // otherwise each lookup would open the file again and repeat the warning.
    state.loaded = true;
    state.assetsDir = assetsDir;
    Defaults(state);
    const std::filesystem::path file = assetsDir / "ProjectSettings" / "layers.json";
    std::vector<AssetError> errors;
    const auto data = DataFile::Read(file, errors);
    if (!data) {
        Log::Warn(errors.front().ToString() + "; only the layer \"Default\" has a name");
        return false;
    }
    const auto layers = data->Root().Find("layers");
    if (!layers || !layers->IsArray() || layers->Size() > state.names.size()) {
        Log::Warn(file.string() + ": expected {\"layers\": [up to 32 names]}; only \"Default\" has a name");
        return false;
    }
    for (std::size_t i = 0; i < layers->Size(); ++i) {
        const DataNode name = layers->At(i);
        if (!name.IsString()) {
            Log::Warn(name.Error("expected a string").ToString());
            // Undoes the names already copied: for ["World", 5], layer 0 is "World" when the
            // second entry fails, and goes back to "Default".
            Defaults(state);
            return false;
        }
        state.names[i] = *name.String();
    }
    return true;
}

int LayerNames::Find(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    const LayerState& state = Current();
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
