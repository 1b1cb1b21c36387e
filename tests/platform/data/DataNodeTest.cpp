/*
 * Checks the JSON reader behind the data files from three sides: typed values that are given or
 * refused, the paths nodes report, and agreement with nlohmann::json on good and bad texts. The
 * value table runs through one parameterized test, where ReadAs turns whatever a typed reader
 * gives into plain doubles. For the comparison, both parsers' results are spelled out as strings
 * by a pair of Describe functions, so the two must keep the same format. Errors are checked down
 * to their wording.
 */
#include "platform/data/DataFile.h"
#include "platform/data/HexColor.h"
#include "tests/support/CaseName.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace vexa::test {
namespace {

using ::testing::HasSubstr;

// Which reader a case asks, and what it should give (empty: refused), as plain numbers.
enum class Reader { Integer, Int, Float, Vec3, Colour };
// One row of the table. The json text is put as it stands behind a "v" key, and expected holds one
// double for each component, so one comparison serves integers, vectors and colours alike.
struct ValueCase {
    const char* name;
    Reader reader;
    const char* json;
    std::optional<std::vector<double>> expected;
};
// GoogleTest finds this by argument lookup and prints a case as its JSON text instead of as raw
// bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.json; }

std::optional<std::vector<double>> ReadAs(const DataNode& node, Reader reader) {
    // Takes an optional of any type and one function for each component to pull out. An empty
    // optional stays empty; otherwise each function is called on the value, so the vector [1, -2,
    // 0.5] becomes {1, -2, 0.5}.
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
    // Each enumerator returns above; this covers a value outside the enum.
    return std::nullopt;
}

class ValueReaders : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueReaders, GiveTheValueOrRefuseIt) {
    const ValueCase& c = GetParam();
    std::vector<AssetError> errors;
    const auto file = DataFile::Parse(std::string("{\"v\": ") + c.json + "}", "Case.json", errors);
    // The text must parse even when the case expects a refusal, so that the refusal comes from the
    // typed reader and not from the JSON parser.
    ASSERT_TRUE(file) << (errors.empty() ? "" : errors.front().ToString());
    const auto got = ReadAs(*file->Root().Find("v"), c.reader);
    // Whether there is a value is compared first; a case refused as expected then ends at the
    // return below.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.json;
    if (!got) return;
    ASSERT_EQ(got->size(), c.expected->size());
    for (std::size_t i = 0; i < got->size(); ++i)
        EXPECT_NEAR((*got)[i], (*c.expected)[i], 1e-6) << c.json << " [" << i << "]";
}

// A hex pair is divided by 255, so 80 is 128 / 255, about 0.502 and not 0.5.
constexpr double kFF = 1.0, k80 = 128 / 255.0;
// Rows sit at the edges of each type. 2147483647 is the largest int, 18446744073709551615 does not
// fit a long long, and 1e39 is past the largest float, about 3.4e38. 1e16 lies above 2^53, from
// where doubles no longer hold every whole number. In eight-digit colours alpha comes last:
// "#FF800080" is full red, half green, no blue and half alpha.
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
    // Six characters follow the mark here and in the next text, so a length check alone would let
    // them through. Each character has to be a hex digit, with no sign or 0x prefix.
    EXPECT_EQ(ParseHexColor("#-1-1-1"), std::nullopt);
    EXPECT_EQ(ParseHexColor("#0x1234"), std::nullopt);
}

TEST(DataFile, NodesNameTheirFileAndJsonPointerPath) {
    std::vector<AssetError> errors;
    const auto file = DataFile::Parse(R"({"list": [0, {"a/b~c": "x"}]})", "Dir/Some.json", errors);
    ASSERT_TRUE(file);
    const DataNode leaf = *file->Root().Find("list")->At(1).Find("a/b~c");
    // In a JSON pointer "~" is written ~0 and "/" is written ~1, so the name a/b~c becomes
    // a~1b~0c. Key gives the name unescaped.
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
    // A std::function held by name, so that the lambda can call itself through the captured
    // reference.
    std::function<void(const DataNode&, const std::string&)> walk = [&](const DataNode& node,
                                                                        const std::string& expected) {
        ++visited;
        EXPECT_EQ(node.Path(), expected);
        std::size_t index = 0;
        node.ForEachChild([&](const DataNode& child) {
            // The index advances only for arrays, where it is the path segment; object members use
            // their own name.
            std::string segment = node.IsArray() ? std::to_string(index++) : std::string(child.Key());
            // Stepping by two passes over the escape just written; a step of one or none would
            // meet its "~" again and escape it a second time.
            for (std::size_t at = 0; (at = segment.find_first_of("~/", at)) != std::string::npos; at += 2)
                segment.replace(at, 1, segment[at] == '~' ? "~0" : "~1");
            walk(child, expected + "/" + segment);
        });
    };
    walk(file->Root(), "");
    // The count shows that the walk reached everything: 20 values, with the root, the containers
    // and the empty ones included.
    EXPECT_EQ(visited, 20u);

    // At this depth, code that calls itself once a level would need 20000 nested calls, both to
    // parse the text and to find the path.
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

// What a file holds, as the game's reader gives it: each container's names in order, each value
// as written out; or the error.
std::string Describe(const DataNode& n) {
    // Scalars are given as their JSON text. Containers put a name and a colon before each child,
    // and array elements have an empty name, so [1,2] becomes "[:1,:2,]" and {"a":1} becomes
    // "{a:1,}".
    if (!n.IsArray() && !n.IsObject()) return n.Text();
    std::string out = n.IsArray() ? "[" : "{";
    n.ForEachChild([&](const DataNode& child) { out += std::string(child.Key()) + ":" + Describe(child) + ","; });
    return out + (n.IsArray() ? "]" : "}");
}
std::string Describe(const nlohmann::json& j) {
    // An indent of -1 writes the value without added whitespace, and the replace handler keeps
    // dump from throwing on bad UTF-8.
    if (!j.is_structured()) return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out = j.is_array() ? "[" : "{";
    // The library keeps object members sorted by name, with the last of two equal names winning.
    // The game's reader must therefore list {"b":1,"a":2} with a first to match.
    for (auto it = j.begin(); it != j.end(); ++it)
        out += (j.is_object() ? it.key() : std::string()) + ":" + Describe(*it) + ",";
    return out + (j.is_array() ? "]" : "}");
}
std::string ReadBy(std::string_view text, bool reference) {
    if (reference) {
        try {
            return Describe(nlohmann::json::parse(text.begin(), text.end()));
        } catch (const nlohmann::json::exception& e) {
            const std::string what = e.what();
            // The library's message opens with a bracketed exception id. Cutting after the first
            // "] " drops it and leaves the wording that the game's reader is expected to give
            // behind the same prefix.
            return "invalid JSON: " + what.substr(what.find("] ") + 2);
        }
    }
    std::vector<AssetError> errors;
    const auto file = DataFile::Parse(text, "t.json", errors);
    // at() throws if the parser failed without recording an error, so a silent refusal fails the
    // test too.
    return file ? Describe(file->Root()) : errors.at(0).message;
}

// The game's own reader gives every value, name order and error the reference library gives: for
// the corners of the grammar, every shipped data file, and many mangled copies of a small file.
TEST(DataFile, ReadsEveryTextAsTheReferenceLibraryDoes) {
    // Many entries come in pairs around a limit, such as the largest unsigned 64-bit number and
    // the one after it, or a whole surrogate pair and its halves alone. The text with a zero byte
    // inside is built with an explicit length, because a plain literal would end at that byte.
    std::vector<std::string> texts = {
        "",
        " ",
        "{}",
        "[]",
        " [ ] ",
        "{\"a\":1,\"a\":2,\"b\":{\"a\":[]}}",
        "{\"b\":1,\"a\":2,\"ab\":3,\"\":4}",
        "0",
        "-0",
        "-0.0",
        "01",
        "1.",
        ".5",
        "+1",
        "1e",
        "1e+",
        "1E-2",
        "2.0",
        "1.5e3",
        "-1e-400",
        "1e400",
        "-1e400",
        "18446744073709551615",
        "18446744073709551616",
        "9223372036854775807",
        "-9223372036854775808",
        "-9223372036854775809",
        "123456789012345678901234567890",
        "0.1",
        "1e22",
        "5e-324",
        "[0.3, 123.456, 1e-22, 1e-23, 9.99999999999999e22, 0.000001234, 314159265358979e-14, 1234567890123456.7]",
        "[-0.1, 0.0, -0.0e5, 7.000000000000001, 4.35, 2.675, 1.0000000000000002, 0.1e1, 100e-2, 123456789012345e7]",
        "[1e-0, 0e99999999999, 0.00000000000000000000000001, 12345678901234.5e-30]",
        "true",
        "false",
        "null",
        "tru",
        "nulls",
        "[true false]",
        "[1,]",
        "[,1]",
        "{\"a\"}",
        "{\"a\":}",
        "{\"a\" 1}",
        "{1:2}",
        "{\"a\":1,}",
        "[1]]",
        "[[1]",
        "[1] x",
        "\"\\u0041\\u00e9\\u20ac\\ud83d\\ude00\"",
        "\"\\ud83d\"",
        "\"\\ude00\"",
        "\"\\ud83dx\"",
        "\"\\u12\"",
        "\"\\x\"",
        "\"a\tb\"",
        "\"a\\tb\\n\\/\\\\\\\"\"",
        "\"\\u0000\"",
        "\"\xc3\xa9\"",
        "\"\xc3\"",
        "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xe2\x82\xac\"",
        "\"\xf0\x9f\x98\x80\"",
        "\"\xff\"",
        "\xef\xbb\xbf[1]",
        "\xef\xbb[1]",
        "[1]\xef\xbb\xbf",
        std::string("[1,\0]", 5),
        "\"unterminated",
        "{\"k\\u00e9y\":\"v\"}",
        "[1e5.3]",
        "[-]",
        "[--1]",
        "[1-2]",
        "[0x10]",
        "\t\r\n[\n1\r]\t",
        "[\f1]",
        "{\"a\":{\"b\":{\"c\":[1,{\"d\":null}]}}}",
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VEXA_SOURCE_ASSETS)) {
        if (entry.path().extension() != ".json") continue;
        std::ostringstream content;
        // Read in binary so that line endings and any odd bytes reach both parsers unchanged.
        content << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        texts.push_back(content.str());
    }
    const std::string sample =
        R"({"name": "Gun", "position": [1.5, -2, 3e2], "children": [{"id": 7, "tag": "a\u00e9\n"}], )"
        R"("on": true, "off": null, "big": 18446744073709551615})";
    // The seed is fixed and the standard defines this generator's output. Taking remainders
    // instead of using the library's distributions, which may differ between implementations,
    // keeps the mangled texts the same on each run.
    std::mt19937 random(12345);
    // JSON's own punctuation, digits and letters of its literals make edits that often stay close
    // to valid. The bytes at the end are pieces of UTF-8 sequences, inserted one at a time.
    const std::string alphabet = "{}[],:\"\\ 0123456789.eE+-truefalsnul\xc3\xa9\xed\x80";
    for (int i = 0; i < 3000; ++i) {
        std::string text = sample;
        for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
            // The position may be one past the end, where an insert appends; erasing and replacing
            // check for it and then leave the text as it is.
            const std::size_t at = random() % (text.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0: text.insert(at, 1, c); break;
            case 1:
                if (at < text.size()) text.erase(at, 1);
                break;
            default:
                if (at < text.size()) text[at] = c;
            }
        }
        texts.push_back(text);
    }
    std::size_t read = 0;
    for (const std::string& text : texts) {
        const std::string reference = ReadBy(text, true);
        EXPECT_EQ(ReadBy(text, false), reference) << "text: " << text;
        // Searching backwards from position 0 can match only at the start, so this adds one for
        // each text the library accepted. A JSON string with those words cannot be mistaken for an
        // error, since its description starts with a quote.
        read += reference.rfind("invalid JSON", 0) != 0;
    }
    EXPECT_GT(read, 300u); // both kinds, good and bad texts, are well represented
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
    // The process id makes it unlikely that a file of this name exists.
    const auto missing =
        std::filesystem::temp_directory_path() / ("vexa-no-such-" + std::to_string(::getpid()) + ".json");
    EXPECT_FALSE(DataFile::Read(missing, errors));
    ASSERT_EQ(errors.size(), 1u);
    // A file that cannot be opened is named by its full path, with no position inside it.
    EXPECT_EQ(errors[0].ToString(), missing.string() + ": cannot be read");
}

} // namespace
} // namespace vexa::test
