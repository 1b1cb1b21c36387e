// The examples in docs/ are files a designer copies: each loads as written, with fields the
// components really have, and the walking level passes the level rules of `vexa check-assets`.
#include "game/play/LevelCheck.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Engine.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vexa {
namespace {

// The first ```json block after the line holding `marker` in docs/`page`; empty when none.
std::string ExampleAfter(const std::string& page, const std::string& marker) {
    std::ifstream in(std::filesystem::path(VEXA_SOURCE_ASSETS).parent_path() / "docs" / page);
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const std::size_t at = doc.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t open = doc.find("```json\n", at);
    if (open == std::string::npos) return {};
    const std::size_t begin = open + 8;
    return doc.substr(begin, doc.find("```", begin) - begin);
}

struct Example {
    const char* page;
    const char* marker;
    bool walkingLevel;
};

class DocsExample : public ::testing::TestWithParam<Example> {};

TEST_P(DocsExample, LoadsAsWritten) {
    Engine engine(EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS});
    const std::string text = ExampleAfter(GetParam().page, GetParam().marker);
    ASSERT_FALSE(text.empty()) << "no example after " << GetParam().marker;
    std::vector<AssetError> errors;
    SceneObject* root = SceneFile::ParseTemplate(engine.GetScene(), text, GetParam().page, errors);
    for (const AssetError& error : errors) ADD_FAILURE() << error.ToString();
    ASSERT_NE(root, nullptr);
    if (!GetParam().walkingLevel) return;
    for (const AssetError& error : LevelCheck::CheckWalkingLevel(*root, GetParam().page, false)) {
        ADD_FAILURE() << error.ToString();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, DocsExample,
                         ::testing::Values(Example{"scene-files.md", "`assets/Resources/Guard.json`", false},
                                           Example{"walking-levels.md", "## A worked example", true},
                                           Example{"physics-levels.md", "## Blocks", false},
                                           Example{"physics-levels.md", "A spinner as level 27", false}),
                         [](const auto& row) {
                             return test::CaseName(std::string(row.param.page) + " " + row.param.marker);
                         });

} // namespace
} // namespace vexa
