#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace vexa::test {

// A GoogleTest case name (letters, digits and '_' only) from readable text, for the name generator
// of a table of cases, so that a failure names its case: "down and up inside" -> "DownAndUpInside",
// "-0.25" -> "Minus0_25", "127.0.0.1:8080" -> "127_0_0_1_8080", "" -> "Empty".
inline std::string CaseName(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool digitNext = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (std::isalnum(c)) {
            // Two numbers that a separator kept apart stay apart.
            if (wordStart && std::isdigit(c) && !name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
                name += '_';
            name += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
            wordStart = false;
        } else if (c == '-' && digitNext && (name.empty() || wordStart)) {
            name += "Minus";
            wordStart = true;
        } else {
            wordStart = true;
        }
    }
    return name.empty() ? "Empty" : name;
}

// A number as part of a case name: 1.4f -> "1_4", -45 -> "Minus45".
inline std::string NumberName(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return CaseName(text);
}

// The name generator for parameters that print readably (they have a PrintTo or operator<<).
struct PrintedName {
    template <typename T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return CaseName(::testing::PrintToString(info.param));
    }
};

} // namespace vexa::test
