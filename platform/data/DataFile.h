#pragma once

#include "platform/data/AssetError.h"
#include "platform/data/DataNode.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// A JSON data file read whole and parsed: the one way the game reads its JSON files. Its errors
// name the file ("cannot be read", "invalid JSON: ..." with line and column). Copies share the
// parsed document; its nodes stay valid while any copy lives.
class DataFile {
public:
    // The file at `file`; empty, with the reason added to `errors`, when it cannot be read or
    // does not parse.
    static std::optional<DataFile> Read(const std::filesystem::path& file, std::vector<AssetError>& errors);
    // `text` read as the content of a file called `fileName` (used in messages only).
    static std::optional<DataFile> Parse(std::string_view text, std::string_view fileName,
                                         std::vector<AssetError>& errors);

    DataNode Root() const;
    const std::string& Name() const;

private:
    struct Document;
    static std::optional<DataFile> ParseText(std::string text, std::string_view fileName,
                                             std::vector<AssetError>& errors);
    explicit DataFile(std::shared_ptr<const Document> parsed) : document(std::move(parsed)) {}
    std::shared_ptr<const Document> document;
};

} // namespace vexa
