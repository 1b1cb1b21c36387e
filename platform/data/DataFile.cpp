#include "platform/data/DataFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace vexa {

struct DataFile::Document {
    std::string name;
    nlohmann::json root;
};

std::optional<DataFile> DataFile::Read(const std::filesystem::path& file, std::vector<AssetError>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(AssetError{file.string(), "", "cannot be read"});
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        errors.push_back(AssetError{file.string(), "", "cannot be read"});
        return std::nullopt;
    }
    return Parse(text.str(), file.string(), errors); // str(): the browser's C++ library has no view()
}

std::optional<DataFile> DataFile::Parse(std::string_view text, std::string_view fileName,
                                        std::vector<AssetError>& errors) {
    auto document = std::make_shared<Document>();
    document->name = fileName;
    try {
        document->root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        std::string message = e.what();
        // The library's messages start with "[json.exception.parse_error.101] ".
        if (auto close = message.find("] "); message.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
            message.erase(0, close + 2);
        }
        errors.push_back(AssetError{document->name, "", "invalid JSON: " + message});
        return std::nullopt;
    }
    return DataFile(std::move(document));
}

DataNode DataFile::Root() const { return DataNode(&document->root, &document->root, &document->name, {}); }

const std::string& DataFile::Name() const { return document->name; }

} // namespace vexa
