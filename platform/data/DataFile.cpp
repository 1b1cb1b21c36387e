/*
 * Turns JSON text into a shared, read-only document and hands out its root node. Reading from disk
 * and parsing given text meet in ParseText, which tries the quick JsonTree parser first. If that
 * refuses, nlohmann's event parser reads the same text again, and its events either rebuild the
 * tree through the same builder or supply the error message. Failures are appended to the caller's
 * list and give an empty optional. Nodes hold plain pointers into the Document, so it stays at one
 * heap address behind a shared pointer.
 */
#include "platform/data/DataFile.h"

#include "platform/data/JsonTree.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace vexa {

struct DataFile::Document {
    std::string name;
    JsonTree tree;
};

namespace {

// The reference parser's events, building the same tree: it reads what the quick parser refused
// and says why a text is not JSON. The names are the library's.
// NOLINTBEGIN(readability-identifier-naming)
struct TreeEvents {
    JsonTree::Builder& build;
    // Stays empty unless parse_error or the catch in ParseText fills it; ParseText then falls back
    // to "cannot be read".
    std::string error;

    using Kind = JsonTree::Kind;
    static JsonTree::Node Scalar(Kind kind) {
        JsonTree::Node node;
        node.kind = kind;
        return node;
    }
    // Returning true lets the parser go on; false makes sax_parse stop and return false.
    bool null() {
        build.Value(Scalar(Kind::Null));
        return true;
    }
    bool boolean(bool value) {
        JsonTree::Node node = Scalar(Kind::Bool);
        node.boolean = value;
        build.Value(node);
        return true;
    }
    // The library sends numbers with a minus sign here and other whole numbers to number_unsigned,
    // the same split ReadNumber makes: -5 is Signed, 5 is Unsigned.
    bool number_integer(std::int64_t value) {
        JsonTree::Node node = Scalar(Kind::Signed);
        node.signedValue = value;
        build.Value(node);
        return true;
    }
    bool number_unsigned(std::uint64_t value) {
        JsonTree::Node node = Scalar(Kind::Unsigned);
        node.unsignedValue = value;
        build.Value(node);
        return true;
    }
    bool number_float(double value, const std::string& /*text*/) {
        JsonTree::Node node = Scalar(Kind::Float);
        node.floatValue = value;
        build.Value(node);
        return true;
    }
    bool string(std::string& text) {
        build.String(std::move(text));
        return true;
    }
    bool binary(nlohmann::json::binary_t& /*bytes*/) { return false; } // JSON text has none
    bool start_object(std::size_t /*size*/) {
        build.Open(Kind::Object);
        return true;
    }
    // The name sits in the parser's own buffer, which later tokens overwrite, so the tree must
    // keep a copy rather than a view.
    bool key(std::string& name) {
        build.KeyCopy(name);
        return true;
    }
    bool end_object() {
        build.Close();
        return true;
    }
    bool start_array(std::size_t /*size*/) {
        build.Open(Kind::Array);
        return true;
    }
    bool end_array() {
        build.Close();
        return true;
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
};
// NOLINTEND(readability-identifier-naming)

} // namespace

std::optional<DataFile> DataFile::Read(const std::filesystem::path& file, std::vector<AssetError>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(AssetError{file.string(), "", "cannot be read"});
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    // The last block is usually short: read() then fails, but gcount() still tells how much
    // arrived. A file of 70000 bytes gives 65536, then 4464, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Reaching the end sets only the eof and fail bits; bad means the reading itself broke, so the
    // partial text is not parsed.
    if (in.bad()) {
        errors.push_back(AssetError{file.string(), "", "cannot be read"});
        return std::nullopt;
    }
    return ParseText(std::move(text), file.string(), errors);
}

std::optional<DataFile> DataFile::Parse(std::string_view text, std::string_view fileName,
                                        std::vector<AssetError>& errors) {
    return ParseText(std::string(text), fileName, errors);
}

std::optional<DataFile> DataFile::ParseText(std::string text, std::string_view fileName,
                                            std::vector<AssetError>& errors) {
    auto document = std::make_shared<Document>();
    document->name = fileName;
    if (document->tree.Parse(std::move(text))) return DataFile(std::move(document));
    // Refused: the reference parser reads it again, for the reason or (should the quick one have
    // been wrong) the tree.
    JsonTree::Builder build(document->tree);
    TreeEvents events{build, {}};
    // Parse stored the text in the tree before looking at it, and making the builder cleared only
    // the nodes and strings of the failed attempt, so the text can be read again in place.
    const std::string& source = document->tree.Text();
    bool read = false;
    try {
        read = nlohmann::json::sax_parse(source.begin(), source.end(), &events);
    } catch (const nlohmann::json::exception& e) {
        events.error = e.what();
    }
    if (!read) {
        std::string message = events.error.empty() ? "cannot be read" : events.error;
        // The library's messages start with "[json.exception.parse_error.101] ".
        if (auto close = message.find("] "); message.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
            message.erase(0, close + 2);
        }
        errors.push_back(AssetError{document->name, "", "invalid JSON: " + message});
        return std::nullopt;
    }
    // Must follow a complete parse: it takes the one value left in the builder as the root.
    build.Finish();
    return DataFile(std::move(document));
}

DataNode DataFile::Root() const { return DataNode(&document->tree.Root(), &document->tree, &document->name); }

const std::string& DataFile::Name() const { return document->name; }

} // namespace vexa
