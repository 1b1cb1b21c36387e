#include "platform/data/DataFile.h"
#include "platform/data/HexColor.h"
#include "tests/support/CaseName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <unistd.h>
#include <vector>

namespace vexa::test {
namespace {

using ::testing::HasSubstr;

// Which reader a case asks, and what it should give (empty: refused), as plain numbers.
enum class Reader { Integer, Int, Float, Vec3, Colour };
struct ValueCase {
    const char* name;
    Reader reader;
    const char* json;
    std::optional<std::vector<double>> expected;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.json; }

std::optional<std::vector<double>> ReadAs(const DataNode& node, Reader reader) {
    auto wrap = [](const auto& v, auto... parts) -> std::optional<std::vector<double>> {
        if (!v) return std::nullopt;
        return std::vector<double>{static_cast<double>(parts(*v))...};
    };
    switch (reader) {
    case Reader::Integer: return wrap(node.Integer(), [](long long n) { return n; });
    case Reader::Int: return wrap(node.Int(), [](int n) { return n; });
    case Reader::Float: return wrap(node.Float(), [](float f) { return f; });
    case Reader::Vec3:
        return wrap(
            node.Vec3(), [](Vector3 v) { return v.x; }, [](Vector3 v) { return v.y; }, [](Vector3 v) { return v.z; });
    case Reader::Colour:
        return wrap(
            node.ColorValue(), [](Color c) { return c.r; }, [](Color c) { return c.g; }, [](Color c) { return c.b; },
            [](Color c) { return c.a; });
    }
    return std::nullopt;
}

class ValueReaders : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueReaders, GiveTheValueOrRefuseIt) {
    const ValueCase& c = GetParam();
    std::vector<AssetError> errors;
    const auto file = DataFile::Parse(std::string("{\"v\": ") + c.json + "}", "Case.json", errors);
    ASSERT_TRUE(file) << (errors.empty() ? "" : errors.front().ToString());
    const auto got = ReadAs(*file->Root().Find("v"), c.reader);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.json;
    if (!got) return;
    ASSERT_EQ(got->size(), c.expected->size());
    for (std::size_t i = 0; i < got->size(); ++i)
        EXPECT_NEAR((*got)[i], (*c.expected)[i], 1e-6) << c.json << " [" << i << "]";
}

constexpr double kFF = 1.0, k80 = 128 / 255.0;
INSTANTIATE_TEST_SUITE_P(
    Table, ValueReaders,
    ::testing::Values(ValueCase{"integer", Reader::Integer, "42", std::vector<double>{42}},
                      ValueCase{"whole float is an integer", Reader::Integer, "-2.0", std::vector<double>{-2}},
                      ValueCase{"fraction is no integer", Reader::Integer, "2.5", std::nullopt},
                      ValueCase{"beyond long long", Reader::Integer, "18446744073709551615", std::nullopt},
                      ValueCase{"whole float too large to be exact", Reader::Integer, "1e16", std::nullopt},
                      ValueCase{"text is no integer", Reader::Integer, "\"3\"", std::nullopt},
                      ValueCase{"int at its top", Reader::Int, "2147483647", std::vector<double>{2147483647}},
                      ValueCase{"int past its top", Reader::Int, "2147483648", std::nullopt},
                      ValueCase{"int past its bottom", Reader::Int, "-2147483649", std::nullopt},
                      ValueCase{"float", Reader::Float, "0.25", std::vector<double>{0.25}},
                      ValueCase{"integer as float", Reader::Float, "3", std::vector<double>{3}},
                      ValueCase{"beyond float", Reader::Float, "1e39", std::nullopt},
                      ValueCase{"bool is no float", Reader::Float, "true", std::nullopt},
                      ValueCase{"vector", Reader::Vec3, "[1, -2, 0.5]", std::vector<double>{1, -2, 0.5}},
                      ValueCase{"vector too short", Reader::Vec3, "[1, 2]", std::nullopt},
                      ValueCase{"vector with text", Reader::Vec3, "[1, \"2\", 3]", std::nullopt},
                      ValueCase{"vector beyond float", Reader::Vec3, "[1, -1e39, 3]", std::nullopt},
                      ValueCase{"hex six", Reader::Colour, "\"#ffffff\"", std::vector<double>{kFF, kFF, kFF, 1}},
                      ValueCase{"hex eight", Reader::Colour, "\"#FF800080\"", std::vector<double>{kFF, k80, 0, k80}},
                      ValueCase{"hex eight white", Reader::Colour, "\"#ffffffff\"",
                                std::vector<double>{kFF, kFF, kFF, kFF}},
                      ValueCase{"hex short form", Reader::Colour, "\"#fff\"", std::nullopt},
                      ValueCase{"hex signs", Reader::Colour, "\"#-1-1-1\"", std::nullopt},
                      ValueCase{"hex spaces", Reader::Colour, "\"# 1 1 1\"", std::nullopt},
                      ValueCase{"hex bad digit", Reader::Colour, "\"#12345g\"", std::nullopt},
                      ValueCase{"hex without mark", Reader::Colour, "\"ffffff\"", std::nullopt},
                      ValueCase{"colour name", Reader::Colour, "\"orange\"", std::nullopt},
                      ValueCase{"rgb", Reader::Colour, "[1, 0.5, 0]", std::vector<double>{1, 0.5, 0, 1}},
                      ValueCase{"rgba", Reader::Colour, "[1, 0.5, 0, 0.25]", std::vector<double>{1, 0.5, 0, 0.25}},
                      ValueCase{"two channels", Reader::Colour, "[1, 0.5]", std::nullopt}),
    [](const ::testing::TestParamInfo<ValueCase>& c) { return CaseName(c.param.name); });

TEST(HexColor, IsTheOneParserBehindColourValues) {
    EXPECT_EQ(ParseHexColor("#00ff00"), (Color{0, 1, 0, 1}));
    EXPECT_EQ(ParseHexColor("#-1-1-1"), std::nullopt);
    EXPECT_EQ(ParseHexColor("#0x1234"), std::nullopt);
}

TEST(DataFile, NodesNameTheirFileAndJsonPointerPath) {
    std::vector<AssetError> errors;
    const auto file = DataFile::Parse(R"({"list": [0, {"a/b~c": "x"}]})", "Dir/Some.json", errors);
    ASSERT_TRUE(file);
    const DataNode leaf = *file->Root().Find("list")->At(1).Find("a/b~c");
    EXPECT_EQ(leaf.Path(), "/list/1/a~1b~0c");
    EXPECT_EQ(leaf.Key(), "a/b~c");
    EXPECT_EQ(leaf.Error("expected a number").ToString(), "Dir/Some.json: /list/1/a~1b~0c: expected a number");
    EXPECT_FALSE(file->Root().Find("nothing"));
    EXPECT_FALSE(leaf.Find("a")) << "a string has no members";
    const auto children = file->Root().Find("list")->Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1].Children().front().Path(), "/list/1/a~1b~0c");
}

// A node's path is found from its document when asked for: every value of a file with siblings,
// empty containers and arrays in arrays names the path a walk down to it spells, and a value
// nested thousands deep is found too.
TEST(DataFile, EveryValueFindsItsOwnPath) {
    std::vector<AssetError> errors;
    const auto file = DataFile::Parse(
        R"({"a": {"b": [1, [2, {"c": 3}], []], "d": {}}, "e": [[], [[4, 5]]], "~": {"/": [6]}, "z": 7})", "f.json",
        errors);
    ASSERT_TRUE(file);
    std::size_t visited = 0;
    std::function<void(const DataNode&, const std::string&)> walk = [&](const DataNode& node,
                                                                        const std::string& expected) {
        ++visited;
        EXPECT_EQ(node.Path(), expected);
        std::size_t index = 0;
        node.ForEachChild([&](const DataNode& child) {
            std::string segment = node.IsArray() ? std::to_string(index++) : std::string(child.Key());
            for (std::size_t at = 0; (at = segment.find_first_of("~/", at)) != std::string::npos; at += 2)
                segment.replace(at, 1, segment[at] == '~' ? "~0" : "~1");
            walk(child, expected + "/" + segment);
        });
    };
    walk(file->Root(), "");
    EXPECT_EQ(visited, 20u);

    constexpr int kDepth = 20000;
    const std::string deep = std::string(kDepth, '[') + "8" + std::string(kDepth, ']');
    const auto deepFile = DataFile::Parse(deep, "deep.json", errors);
    ASSERT_TRUE(deepFile) << (errors.empty() ? "" : errors.back().ToString());
    DataNode inner = deepFile->Root();
    for (int i = 0; i < kDepth; ++i) inner = inner.At(0);
    EXPECT_EQ(inner.Int(), 8);
    std::string expected;
    for (int i = 0; i < kDepth; ++i) expected += "/0";
    EXPECT_EQ(inner.Path(), expected);
}

TEST(DataFile, UnreadableAndMalformedFilesAreNamedWithTheReason) {
    std::vector<AssetError> errors;
    EXPECT_FALSE(DataFile::Parse("{\"a\": 1,\n \"b\": }", "Bad.json", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "Bad.json");
    EXPECT_THAT(errors[0].message, HasSubstr("invalid JSON: parse error at line 2"));
    EXPECT_THAT(errors[0].message, HasSubstr("syntax error"));
    EXPECT_THAT(errors[0].message, ::testing::Not(HasSubstr("[json.exception")));

    // A number no double holds is refused with the file, never read as infinity.
    errors.clear();
    EXPECT_FALSE(DataFile::Parse("{\"v\": [1, 1e999]}", "Huge.json", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), "Huge.json: invalid JSON: number overflow parsing '1e999'");

    errors.clear();
    const auto missing =
        std::filesystem::temp_directory_path() / ("vexa-no-such-" + std::to_string(::getpid()) + ".json");
    EXPECT_FALSE(DataFile::Read(missing, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), missing.string() + ": cannot be read");
}

} // namespace
} // namespace vexa::test
