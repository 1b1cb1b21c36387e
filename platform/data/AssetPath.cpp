#include "platform/data/AssetPath.h"

#include "platform/core/Log.h"
#include "platform/core/Quoted.h"

#include <algorithm>

namespace vexa {

namespace {

// A path is a relative, slash-separated list of names; "..", "." and empty names are not names.
AssetLookup CheckPath(std::string_view path) {
    if (path.empty()) return AssetLookup::Nothing;
    if (path.front() == '/' || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos ||
        (path.size() > 1 && path[1] == ':')) {
        return AssetLookup::Refused;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (name == "..") return AssetLookup::Refused;
        if (name.empty() || name == ".") return AssetLookup::Nothing;
        start = end + 1;
    }
    return AssetLookup::File;
}

bool IsInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue; // a trailing separator
        if (f == file.end() || *f != *d) return false;
    }
    return true;
}

// Whether `folder`, a component of `path` or the file itself is a symbolic link below `assets`
// (`path` has passed CheckPath: plain names, no "." or "..").
bool LinkBelow(const std::filesystem::path& assets, std::string_view folder, std::string_view path,
               std::string_view extension) {
    std::error_code ec;
    std::filesystem::path at = assets;
    auto isLink = [&](const std::filesystem::path& p) {
        return std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::symlink;
    };
    for (const std::filesystem::path& name : std::filesystem::path(folder)) {
        at /= name;
        if (isLink(at)) return true;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) break;
        at /= std::string(path.substr(start, end - start));
        if (isLink(at)) return true;
        start = end + 1;
    }
    std::string leaf(path.substr(start));
    leaf.append(extension);
    at /= leaf;
    return isLink(at);
}

} // namespace

AssetLookup LocateAsset(const std::filesystem::path& assets, std::string_view folder, std::string_view path,
                        std::string_view extension, std::filesystem::path& file) {
    const AssetLookup shape = CheckPath(path);
    if (shape != AssetLookup::File) {
        if (shape == AssetLookup::Refused) {
            Log::Warn("refused resource path " + Quoted(path) + ": it would leave the assets folder");
        }
        return shape;
    }
    const std::filesystem::path candidate = assets / folder / (std::string(path) + std::string(extension));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) return AssetLookup::Nothing;
    // Symbolic links may point anywhere: judge where the file really is. Without a link below the
    // assets folder the file is inside it (the common case, a few lstat calls instead of a
    // readlink for every component of both paths).
    if (!LinkBelow(assets, folder, path, extension)) {
        file = candidate;
        return AssetLookup::File;
    }
    const std::filesystem::path real = std::filesystem::canonical(candidate, ec);
    if (ec) return AssetLookup::Nothing;
    const std::filesystem::path root = std::filesystem::canonical(assets, ec);
    if (ec || !IsInside(real, root)) {
        Log::Warn("refused resource path " + Quoted(path) + ": " + candidate.string() +
                  " leads outside the assets folder");
        return AssetLookup::Refused;
    }
    file = candidate;
    return AssetLookup::File;
}

} // namespace vexa
