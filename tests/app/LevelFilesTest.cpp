// What a designer meets when a level file is wrong: `vexa check-assets` and `vexa levels` list the
// errors with the file and the JSON path and fail, and playing the level stops with exit status 2
// instead of playing a generated level. One copy of the game's assets, broken in several ways.
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace vexa {
namespace {

using nlohmann::json;

// The broken copy is made once and shared by the tests below, which only read it. Each edit breaks
// one rule in a file of its own, so an error can be traced to its edit by file name.
class LevelFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        assets = std::make_unique<test::TempDataDir>("level-files");
        std::filesystem::copy(VEXA_SOURCE_ASSETS, assets->path, std::filesystem::copy_options::recursive);
        // Indexing a non-const json object adds the missing key, which gives the component a field
        // it does not know.
        Edit(3, [](json& level) { level["components"][0]["fields"]["colour"] = 1; });
        Edit(4, [](json& level) { level["components"][0]["fields"]["starsMarks"] = {9, 5}; });
        // The next edits move one enemy along a single axis: here z is 1, too near the start; then
        // x is 9, beyond the walls; then y is 2, above the floor. Level 9 uses z 150, beyond the
        // finish.
        Edit(5, [](json& level) { FirstEnemy(level)["position"] = {0, 0, 1}; });
        Edit(6, [](json& level) { FirstEnemy(level)["position"] = {9, 0, 20}; });
        Edit(7, [](json& level) { FirstEnemy(level)["position"] = {0, 2, 20}; });
        Edit(8, [](json& level) {
            auto& children = level["children"];
            for (auto it = children.begin(); it != children.end(); ++it) {
                // `value` returns the empty default for a child without a name. Erasing
                // invalidates the iterator, so the loop must leave at once.
                if (it->value("name", "") == "Finish") {
                    children.erase(it);
                    break;
                }
            }
        });
        Edit(9, [](json& level) { FirstEnemy(level)["position"] = {0, 0, 150}; });
        std::filesystem::remove(Resources() / "Debris.json");
        // The walking looks: scenery that would collide, a material that is not there, a style without one.
        EditFile("LevelStyle1/Walking.json", [](json& look) {
            // The innermost braces are a key and its value, the next make the object and the
            // outermost the array: a component list with one collider.
            look["children"][1]["children"][0]["components"] = {{{"type", "BoxCollider"}}};
        });
        EditFile("LevelStyle2/Walking.json",
                 [](json& look) { look["components"][0]["fields"]["materials"].push_back("Marble"); });
        std::filesystem::remove(Resources() / "LevelStyle3/Walking.json");
    }
    static void TearDownTestSuite() { assets.reset(); }

    static std::filesystem::path Resources() { return assets->path / "Resources"; }
    static std::string Assets() { return "--assets '" + assets->path.string() + "'"; }
    template <typename Change>
    static void EditFile(const std::string& name, Change change) {
        // The reading stream is gone once the parse statement ends, before the same file is opened
        // for writing and truncated. A file that is missing or not JSON makes the parse throw.
        const auto file = Resources() / name;
        json content = json::parse(std::ifstream(file));
        change(content);
        std::ofstream(file) << content.dump(1);
    }
    template <typename Change>
    static void Edit(int number, Change change) {
        EditFile("Level" + std::to_string(number) + ".json", change);
    }
    // Returns a reference into the document, so that assigning to the result changes the level
    // that is written back.
    static json& FirstEnemy(json& level) {
        for (json& child : level["children"]) {
            if (child.value("template", "") == "Enemy") return child;
        }
        return level;
    }
    // Whether `out` has a line naming the level's file, the JSON path and the words.
    static bool Lists(const std::string& out, int level, const std::string& where, const std::string& words) {
        // The colon after the path makes the match exact: "/children: " does not match an error at
        // "/children/4: ".
        const std::string file = "Level" + std::to_string(level) + ".json: " + where + ": ";
        std::size_t at = 0;
        // Searches line by line, so the words must stand on the same line as the path. On a last
        // line without a newline `end` is npos: the substring takes the rest, and the next find
        // from npos ends the loop.
        while ((at = out.find(file, at)) != std::string::npos) {
            const std::size_t end = out.find('\n', at);
            if (out.substr(at, end - at).find(words) != std::string::npos) return true;
            at = end;
        }
        return false;
    }

    static inline std::unique_ptr<test::TempDataDir> assets;
};

TEST_F(LevelFiles, CheckAssetsListsEveryBrokenRuleWithFileAndPath) {
    const auto run = test::RunVexa("check-assets " + Assets());
    EXPECT_EQ(run.exitCode, 2);
    struct Expected {
        int level;
        const char* where;
        const char* words;
    };
    // The indexes are the places of the edited objects in their own files. A missing finish line
    // has no index, so level 8 is reported at the list itself.
    for (const Expected& e :
         {Expected{3, "/components/0/fields/colour", "unknown"},
          Expected{4, "/components/0/fields/starsMarks", "must ascend"},
          Expected{5, "/children/4", "ahead of the start"}, Expected{6, "/children/2", "outside the walls"},
          Expected{7, "/children/3", "on no floor"}, Expected{8, "/children", "no finish line"},
          Expected{9, "/children/4", "past the finish line"}}) {
        EXPECT_TRUE(Lists(run.out, e.level, e.where, e.words)) << "Level" << e.level << " " << e.where << "\n"
                                                               << run.out;
    }
    EXPECT_NE(run.out.find("the game loads the template \"Debris\", and there is none"), std::string::npos) << run.out;
    // Level 1 was not edited, so its name in the output would mean a false alarm.
    EXPECT_EQ(run.out.find("Level1.json"), std::string::npos) << "level 1 is sound";
    for (const char* line :
         {"LevelStyle1/Walking.json: /children/1/children/0: a walking look is scenery",
          "LevelStyle2/Walking.json: /components/0/fields/materials/7: the walking look swaps the material "
          "\"Materials/Marble\"",
          "every level style needs a walking look, the template \"LevelStyle3/Walking\""}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
    EXPECT_EQ(run.out.find("LevelStyle0/Walking.json"), std::string::npos) << "style 0's look is sound";
}

TEST_F(LevelFiles, LevelsListsABrokenLevelAndKeepsCountingPastIt) {
    const auto run = test::RunVexa("levels " + Assets());
    EXPECT_EQ(run.exitCode, 2);
    // The count must reach the last level although levels 3 to 9 are broken: an invalid file is
    // listed, not taken for the end of the game.
    EXPECT_NE(run.out.find("lastLevel: 137"), std::string::npos) << run.out;
    EXPECT_TRUE(Lists(run.out, 3, "/components/0/fields/colour", "unknown")) << run.out;
}

TEST_F(LevelFiles, PlayingABrokenLevelStopsWithTheErrorNotAGeneratedLevel) {
    test::TempDataDir data("level-files-play");
    const auto run = test::RunVexa("--headless " + data.Arg() + " " + Assets() +
                                   " --level 3 --start level --autoplay --max-seconds 20 --summary -");
    EXPECT_EQ(run.exitCode, 2);
    // With exceptions off, output that is not JSON gives a discarded value; the assertion then
    // fails and prints what the run wrote.
    const json summary = json::parse(run.out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << run.out;
    EXPECT_EQ(summary["generated"], false);
    EXPECT_EQ(summary["outcome"], "none");
    // The arguments allow 20 s of play, so a short time shows that the error ended the run, not
    // the limit.
    EXPECT_LT(summary["seconds"].get<double>(), 1.0) << "the run stops at once";
}

} // namespace
} // namespace vexa
