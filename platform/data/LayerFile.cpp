/*
 * Supplies the layer table with names from the project's JSON list, handing its reader to Layers
 * during static initialisation. A missing file, a wrong shape or an entry that is not a string
 * ends the read with one warning and false.
 */
#include "platform/data/LayerFile.h"

#include "platform/core/Log.h"
#include "platform/data/DataFile.h"

#include <vector>

namespace vexa {

namespace {
// The layer table reads its names through this file from the start.
[[maybe_unused]] const bool readerSet = (Layers::SetReader(&LayerFile::Read), true);
} // namespace

bool LayerFile::Read(const std::filesystem::path& assetsDir, Layers::Names& names) {
    const std::filesystem::path file = assetsDir / "ProjectSettings" / "layers.json";
    std::vector<AssetError> errors;
    const auto data = DataFile::Read(file, errors);
    if (!data) {
        Log::Warn(errors.front().ToString() + "; only the layer \"Default\" has a name");
        return false;
    }
    const auto layers = data->Root().Find("layers");
    if (!layers || !layers->IsArray() || layers->Size() > names.size()) {
        Log::Warn(file.string() + ": expected {\"layers\": [up to 32 names]}; only \"Default\" has a name");
        return false;
    }
    // The position in the list is the layer number. A list shorter than the table leaves the later
    // entries of `names` as the caller set them.
    for (std::size_t i = 0; i < layers->Size(); ++i) {
        const DataNode name = layers->At(i);
        if (!name.IsString()) {
            Log::Warn(name.Error("expected a string").ToString());
            return false;
        }
        names[i] = *name.String();
    }
    return true;
}

} // namespace vexa
