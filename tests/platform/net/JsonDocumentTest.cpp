/*
 * Checks how JsonDocument parses text and reads one top-level integer. The table-driven test
 * parses each row and compares TryGetInt with the expected optional, so a value that does not fit
 * reads as nullopt and not as a parse failure. The plain tests cover texts that must fail to parse
 * and a document nested very deeply.
 */
#include "platform/net/JsonDocument.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// One row of the table. The text must always parse, even when expected is nullopt. The name
// becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct IntCase {
    const char* name;
    const char* text;
    std::optional<int> expected;
};

class JsonDocumentInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(JsonDocumentInt, ReadsTopLevelFieldAsInteger) {
    std::string error;
    const auto document = JsonDocument::Parse(GetParam().text, &error);
    ASSERT_TRUE(document) << error;
    EXPECT_EQ(document->TryGetInt("timeBetweenAds"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, JsonDocumentInt,
    ::testing::Values(
        IntCase{"Integer", R"({"timeBetweenAds": 60})", 60}, IntCase{"Negative", R"({"timeBetweenAds": -7})", -7},
        IntCase{"WholeFloat", R"({"timeBetweenAds": 45.0})", 45},
        IntCase{"NumericText", R"({"timeBetweenAds": "90"})", 90},
        IntCase{"LargestInt", R"({"timeBetweenAds": 2147483647})", 2147483647},
        IntCase{"Missing", R"({})", std::nullopt}, IntCase{"Fraction", R"({"timeBetweenAds": 60.5})", std::nullopt},
        IntCase{"AboveLargestInt", R"({"timeBetweenAds": 2147483648})", std::nullopt},
        IntCase{"Huge", R"({"timeBetweenAds": 1e300})", std::nullopt},
        IntCase{"TextWithUnit", R"({"timeBetweenAds": "60s"})", std::nullopt},
        IntCase{"Boolean", R"({"timeBetweenAds": true})", std::nullopt},
        IntCase{"Null", R"({"timeBetweenAds": null})", std::nullopt},
        IntCase{"List", R"({"timeBetweenAds": [60]})", std::nullopt},
        IntCase{"OnlyNested", R"({"nested": {"timeBetweenAds": 5}})", std::nullopt},
        IntCase{"RepeatedKeyLastWins", R"({"timeBetweenAds": 1, "timeBetweenAds": 2})", 2},
        IntCase{"RepeatedKeyLastIsObject", R"({"timeBetweenAds": 1, "timeBetweenAds": {"a": 2}})", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(JsonDocument, RejectsWhatIsNotAnObjectDocument) {
    for (const char* text :
         {"", "   ", "[1, 2]", "60", "\"text\"", "{\"a\": 1", "{\"a\": 1} trailing", "{'a': 1}", "\xff\xfe{}"}) {
        // A fresh string for every text, so a message left by an earlier rejection cannot satisfy
        // the check below.
        std::string error;
        EXPECT_FALSE(JsonDocument::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(JsonDocument, DeepNestingCostsNoRecursion) {
    // A parser that called itself once per level would need 200000 stack frames here and most
    // likely overflow the stack.
    const std::string deep =
        "{\"timeBetweenAds\": 3, \"x\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    const auto document = JsonDocument::Parse(deep);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->TryGetInt("timeBetweenAds"), 3);
}

} // namespace
} // namespace vexa
