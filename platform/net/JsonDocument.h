#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vexa {

// A small JSON document the game reads a few top-level fields from (the remote configuration).
// Only the top-level object's scalar fields are kept; nested values are checked for syntax and
// skipped, so a hostile document costs no more memory than its top-level fields.
class JsonDocument {
public:
    // Empty (and `error` filled, naming the position) when the text is not JSON or its top level is
    // not an object.
    static std::optional<JsonDocument> Parse(std::string_view text, std::string* error = nullptr);

    bool Has(std::string_view field) const;
    // The field as an int: a JSON integer, a number with no fractional part, or a string holding
    // only a decimal integer; empty when the field is missing, of another kind or out of range.
    std::optional<int> TryGetInt(std::string_view field) const;
    std::optional<std::string> TryGetString(std::string_view field) const;

    using Scalar = std::variant<std::nullptr_t, bool, long long, unsigned long long, double, std::string>;

private:
    friend class JsonTopLevelReader;
    std::map<std::string, Scalar, std::less<>> fields;
};

} // namespace vexa
