// check-assets refuses the values and shapes that would overflow or grow without limit in the game.
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vexa {
namespace {

TEST(CheckAssetsBounds, StarsMarksAtTheEdgesOfIntAndMultiplyingTemplatesAreErrors) {
    test::TempDataDir assets("check-bounds");
    const auto resources = assets.path / "Resources";
    std::filesystem::create_directories(resources);
    // The marks are the smallest and largest 32-bit int, whose difference does not fit in an int.
    // Both lie outside the accepted 0..100000.
    std::ofstream(resources / "Level1.json")
        << R"({"components": [{"type": "Level", "fields": {"starsMarks": [-2147483648, 2147483647]}}]})";
    // Nest0 to Nest8 each include the next template ten times and Nest9 has no children, so the
    // chain ends and holds no cycle. Expanding Nest0 would still make 10^9 copies of Nest9, from
    // ten small files.
    for (int i = 0; i < 10; ++i) {
        std::string children;
        for (int k = 0; i < 9 && k < 10; ++k) {
            // The test on `i` leaves the last file's list empty; `k` puts a comma before each
            // child but the first.
            children += std::string(k ? ", " : "") + "{\"template\": \"Nest" + std::to_string(i + 1) + "\"}";
        }
        std::ofstream(resources / ("Nest" + std::to_string(i) + ".json")) << "{\"children\": [" << children << "]}";
    }
    const auto run = test::RunVexa("check-assets --assets '" + assets.path.string() + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.out.find("Level1.json: /components/0/fields/starsMarks/0: -2147483648 is outside 0..100000"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("starsMarks/1: 2147483647 is outside"), std::string::npos) << run.out;
    // The small files must be reported by what they expand to, not by their own size.
    EXPECT_NE(run.out.find("Nest0.json"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("objects and components: its templates include each other too many times"),
              std::string::npos)
        << run.out;
}

} // namespace
} // namespace vexa
