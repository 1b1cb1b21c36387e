#pragma once

#include <filesystem>
#include <string_view>

namespace vexa {

enum class AssetLookup { File, Nothing, Refused };

// Finds `path` + `extension` under `assets`/`folder`. A path is a relative, slash-separated list of
// names: one that would leave the assets folder ("..", absolute, a symbolic link pointing outside)
// is Refused with a warning; one that names no regular file is Nothing. On File, `file` is set.
AssetLookup LocateAsset(const std::filesystem::path& assets, std::string_view folder, std::string_view path,
                        std::string_view extension, std::filesystem::path& file);

} // namespace vexa
