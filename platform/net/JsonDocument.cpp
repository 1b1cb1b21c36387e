/*
 * Parses JSON text with nlohmann's event parser and keeps the scalar fields of the top-level
 * object without building a tree. Parse hands a JsonTopLevelReader to the library, which reports
 * each key, value and bracket to it; the reader writes straight into the document's field map and
 * uses its depth count to tell top-level values from nested ones. A handler that returns false
 * stops the parse. The TryGet methods convert a kept value when asked and return nothing when it
 * does not fit.
 */
#include "platform/net/JsonDocument.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <cmath>

namespace vexa {

// Keeps the top-level object's scalar fields; everything deeper is only counted.
class JsonTopLevelReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit JsonTopLevelReader(JsonDocument& target) : document(target) {}

    bool null() override { return Keep(nullptr); }
    bool boolean(bool v) override { return Keep(v); }
    bool number_integer(number_integer_t v) override { return Keep(static_cast<long long>(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Keep(static_cast<unsigned long long>(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Keep(static_cast<double>(v)); }
    bool string(string_t& v) override { return Keep(std::move(v)); }
    bool binary(binary_t&) override { return Keep(nullptr); }
    bool start_object(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }
    // Keys of nested objects arrive at depth 2 or more and are ignored; a top-level key waits in
    // pendingKey for the value that follows it.
    bool key(string_t& k) override {
        if (depth == 1) pendingKey = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = ex.what();
        return false;
    }

    std::string error;

private:
    bool Open(bool object) {
        if (depth == 0 && !object) {
            error = "the document's top level is not an object";
            return false;
        }
        if (depth == 1) {
            // A nested value is not kept, and it replaces an earlier field of the same name.
            document.fields.erase(pendingKey);
            pendingKey.clear();
        }
        ++depth;
        return true;
    }
    bool Close() {
        --depth;
        return true;
    }
    // At depth 1 the last duplicate wins: {"a":1,"a":2} keeps 2. Deeper scalars are dropped, yet
    // the result is true so that parsing goes on.
    bool Keep(JsonDocument::Scalar value) {
        if (depth == 0) {
            error = "the document's top level is not an object";
            return false;
        }
        if (depth == 1) document.fields.insert_or_assign(std::move(pendingKey), std::move(value));
        return true;
    }

    JsonDocument& document;
    std::string pendingKey;
    std::size_t depth = 0;
};

std::optional<JsonDocument> JsonDocument::Parse(std::string_view text, std::string* error) {
    JsonDocument document;
    JsonTopLevelReader reader(document);
    // The parser is strict by default: text after the closing brace is an error too.
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    if (!ok) {
        if (error) *error = reader.error.empty() ? "not a JSON document" : reader.error;
        return std::nullopt;
    }
    return document;
}

bool JsonDocument::Has(std::string_view field) const { return fields.find(field) != fields.end(); }

std::optional<int> JsonDocument::TryGetInt(std::string_view field) const {
    auto it = fields.find(field);
    if (it == fields.end()) return std::nullopt;
    const Scalar& value = it->second;
    // The library reports non-negative integers as unsigned and negative ones as signed, so 42
    // takes the second branch and -42 the first.
    if (const long long* i = std::get_if<long long>(&value)) {
        if (*i >= INT_MIN && *i <= INT_MAX) return static_cast<int>(*i);
    } else if (const unsigned long long* u = std::get_if<unsigned long long>(&value)) {
        if (*u <= static_cast<unsigned long long>(INT_MAX)) return static_cast<int>(*u);
    } else if (const double* d = std::get_if<double>(&value)) {
        // 1e3 gives 1000 and 2.5 gives nothing. The range test must precede the cast, since
        // converting an out-of-range double to int is undefined.
        if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= INT_MIN && *d <= INT_MAX) return static_cast<int>(*d);
    } else if (const std::string* s = std::get_if<std::string>(&value)) {
        int parsed = 0;
        const char* end = s->data() + s->size();
        auto [at, ec] = std::from_chars(s->data(), end, parsed);
        // The whole string must be consumed: "42" gives 42, "42px" stops early and " 42" fails at
        // the space.
        if (ec == std::errc() && at == end && !s->empty()) return parsed;
    }
    return std::nullopt;
}

std::optional<std::string> JsonDocument::TryGetString(std::string_view field) const {
    auto it = fields.find(field);
    if (it == fields.end()) return std::nullopt;
    if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    return std::nullopt;
}

} // namespace vexa
