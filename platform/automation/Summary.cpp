/*
 * Collects named values in a JSON object and writes them as one line of text, to a file or to
 * standard output. The setters store straight into that object, and Append nests a copy of another
 * summary inside a list. Nothing is written out until Write is called, which adds the closing
 * newline to what Text returns.
 */
#include "platform/automation/Summary.h"

#include "platform/core/Log.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

namespace vexa {

// Defined here so that users of the header need not include the JSON library; the constructor and
// destructor sit below it because unique_ptr needs the complete type.
struct Summary::Fields {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
};

Summary::Summary() : fields(std::make_unique<Fields>()) {}
Summary::~Summary() = default;

void Summary::Set(const std::string& key, int value) { fields->json[key] = value; }
void Summary::Set(const std::string& key, long long value) { fields->json[key] = value; }
// JSON has no NaN or infinity, so the library writes such a value as null.
void Summary::Set(const std::string& key, double value) { fields->json[key] = value; }
void Summary::Set(const std::string& key, bool value) { fields->json[key] = value; }
void Summary::Set(const std::string& key, const std::string& value) { fields->json[key] = value; }
void Summary::SetNull(const std::string& key) { fields->json[key] = nullptr; }
// The map is walked in key order, so the counts come out sorted by name; an empty map gives {}
// rather than null.
void Summary::Set(const std::string& key, const std::map<std::string, int>& counts) {
    auto object = nlohmann::ordered_json::object();
    for (const auto& [name, count] : counts) object[name] = count;
    fields->json[key] = object;
}
void Summary::Set(const std::string& key, const std::vector<std::string>& list) { fields->json[key] = list; }
void Summary::Set(const std::string& key, const std::vector<std::map<std::string, std::string>>& objects) {
    auto array = nlohmann::ordered_json::array();
    for (const auto& object : objects) {
        auto item = nlohmann::ordered_json::object();
        for (const auto& [name, value] : object) item[name] = value;
        array.push_back(item);
    }
    fields->json[key] = array;
}

void Summary::Append(const std::string& key, const Summary& object) {
    // A missing key is created as null here, and anything that is not a list is replaced by an
    // empty one.
    auto& list = fields->json[key];
    if (!list.is_array()) list = nlohmann::ordered_json::array();
    list.push_back(object.fields->json);
}

std::string Summary::Text() const { return fields->json.dump(); }

bool Summary::Write(const std::string& file) const {
    const std::string text = Text() + "\n";
    if (file == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        Log::Error("cannot write the summary to " + file);
        return false;
    }
    return true;
}

} // namespace vexa
