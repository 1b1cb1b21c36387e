/*
 * Translates between layer numbers, names and bit masks through one table shared by the whole
 * process. The name lookups reach it through Current, which calls Load when nothing is loaded yet
 * or the running engine's assets folder is no longer the one the table was filled for. Load leaves
 * the reading to the registered reader and falls back to "Default" alone when there is none or it
 * fails.
 */
#include "platform/scene/Layers.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace vexa {

namespace {

struct Table {
    bool loaded = false;
    std::filesystem::path assetsDir;
    Layers::Names names;
    Layers::Reader reader = nullptr;
};

Table& TheTable() {
    static Table table;
    return table;
}

void Defaults(Layers::Names& names) {
    names = {};
    names[0] = "Default";
}

// The running engine's assets folder, as the resource lookups see it.
const std::filesystem::path& RunningAssets() {
    if (Engine::Exists() && !Engine::Get().Options().assetsDir.empty()) return Engine::Get().Options().assetsDir;
    static const std::filesystem::path fallback = "assets";
    return fallback;
}

const Table& Current() {
    Table& table = TheTable();
    // Asked on every mask lookup (several per bullet and physics step): compare without copying,
    // spelling first.
    const std::filesystem::path& assets = RunningAssets();
    // The path comparison runs only when the spellings differ; it goes element by element, so
    // "game//assets" and "game/assets" are one folder and cause no reload.
    if (!table.loaded || (table.assetsDir.native() != assets.native() && table.assetsDir != assets)) {
        Layers::Load(assets);
    }
    return table;
}

} // namespace

bool Layers::Load(const std::filesystem::path& assetsDir) {
    Table& table = TheTable();
    // Set before the reader runs, so a failed read is not repeated on each lookup.
    table.loaded = true;
    table.assetsDir = assetsDir;
    Defaults(table.names);
    if (!table.reader) return false;
    if (table.reader(assetsDir, table.names)) return true;
    // The reader may have filled in some names before failing.
    Defaults(table.names);
    return false;
}

void Layers::SetReader(Reader reader) {
    Table& table = TheTable();
    table.reader = reader;
    table.loaded = false;
}

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const Table& table = Current();
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        if (table.names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (!IsLayer(layer)) return {};
    return Current().names[static_cast<std::size_t>(layer)];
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
