#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace vexa::test {
namespace {

// A level file written for the run, and the sandbox's summary of it.
class SandboxRun : public ::testing::Test {
protected:
    TempDataDir folder{"sandbox"};
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = folder.path / name;
        std::ofstream(path) << text;
        return path.string();
    }
    nlohmann::json Summary(const std::string& file, int expectedExit, const std::string& extra = "") {
        const std::string seconds = extra.find("--max-seconds") == std::string::npos ? "--max-seconds 0.5 " : "";
        const RunResult run = RunVexa("sandbox '" + file + "' --headless --summary - " + seconds + extra);
        EXPECT_EQ(run.exitCode, expectedExit);
        return nlohmann::json::parse(run.out, nullptr, false);
    }
};

// The unit square block (both windings) and chains of 1.0 and 0.95 m of 0.1 links, as the builder
// makes them.
TEST_F(SandboxRun, SummaryCountsWhatTheBuildMade) {
    const std::string file = Write("level.json", R"({"name": "L", "children": [
        {"name": "Square", "components": [
            {"type": "PolygonCollider2D", "fields": {"points": [[-0.5, -0.5], [0.5, -0.5], [0.5, 0.5], [-0.5, 0.5]]}},
            {"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "PolygonMesh"}]},
        {"name": "Wedge", "position": [5, 0, 0], "components": [
            {"type": "PolygonCollider2D", "fields": {"points": [[2, 2], [1, 2], [0, 0], [5, 0], [4, 1]]}},
            {"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "PolygonMesh"}]},
        {"name": "Clockwise", "position": [0, 6, 0], "components": [
            {"type": "PolygonCollider2D", "fields": {"points": [[-0.5, -0.5], [-0.5, 0.5], [0.5, 0.5], [0.5, -0.5]]}},
            {"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "PolygonMesh"}]},
        {"name": "Chain", "components": [{"type": "Chains", "fields": {"chainLinkPrefab": {"resource": "ChainLink"},
            "linkScale": 0.1}}], "children": [{"position": [-3, 3, 0]}, {"position": [-2, 3, 0]}]},
        {"name": "Short", "components": [{"type": "Chains", "fields": {"chainLinkPrefab": {"resource": "ChainLink"},
            "linkScale": 0.1}}], "children": [{"position": [-3, 8, 0]}, {"position": [-2.05, 8, 0]}]}
    ]})");
    const nlohmann::json s = Summary(file, 0);
    ASSERT_TRUE(s.is_object());
    ASSERT_EQ(s["blocks"].size(), 3u);
    const nlohmann::json& square = s["blocks"][0];
    EXPECT_EQ(square["name"], "Square");
    EXPECT_EQ(square["vertices"], 36);
    EXPECT_EQ(square["indices"], 54);
    EXPECT_EQ(square["surfaceRuns"], nlohmann::json::parse("[[2, 3]]"));
    EXPECT_EQ(square["surfaceVertices"], 32);
    // Five points whose top runs across point 0: one strip of four points, 16 vertices each.
    EXPECT_EQ(s["blocks"][1]["surfaceRuns"], nlohmann::json::parse("[[3, 4, 0, 1]]"));
    EXPECT_EQ(s["blocks"][1]["surfaceVertices"], 64);
    EXPECT_EQ(s["blocks"][1]["indices"], 12 * 5 + 3 * 3);
    // Clockwise, the bottom edge from point 3 to point 0 counts as the top.
    EXPECT_EQ(s["blocks"][2]["surfaceRuns"], nlohmann::json::parse("[[3, 0]]"));
    EXPECT_EQ(s["blocks"][2]["vertices"], 36);
    EXPECT_EQ(s["blocks"][2]["indices"], 54);
    // 1.0 m of 0.1 links: 10; 0.95 m: 9 stretched ones.
    EXPECT_EQ(s["chainLinks"], 10 + 9);
    EXPECT_EQ(s["joints"], 9 + 8); // links to links; all ends hang free
    EXPECT_EQ(s["brokenJoints"], 0);
    EXPECT_EQ(s["outcome"], "none");
    EXPECT_EQ(s["errors"].size(), 0u);
}

// A press on the bomb in the middle of the view sets it off; a box dropped into a portal comes out
// of its partner; both counted in the summary, with the placeholders the builder replaced.
TEST_F(SandboxRun, TapsAndTravelsAreCounted) {
    const char* const slab =
        R"({"type": "PolygonCollider2D", "fields": {"points": [[-3, -0.2], [3, -0.2], [3, 0.2], [-3, 0.2]]}},
        {"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "PolygonMesh"})";
    const std::string file = Write("play.json", std::string(R"({"name": "L", "children": [
        {"name": "Floor", "position": [0, -0.8, 0], "components": [)") +
                                                    slab + R"(]},
        {"name": "Roof", "position": [0, 0.8, 0], "components": [)" +
                                                    slab + R"(]},
        {"name": "Bomb", "components": [{"type": "LevelObject", "fields": {"objType": "Bomb"}}]},
        {"name": "In", "position": [-2, -0.1, 0], "components": [{"type": "Teleport", "id": "in",
            "fields": {"objType": "Teleport", "connectedPortal": {"ref": "out"}}}]},
        {"name": "Out", "position": [2, -0.1, 0], "components": [{"type": "Teleport", "id": "out",
            "fields": {"objType": "Teleport", "connectedPortal": {"ref": "in"}}}]},
        {"name": "Box", "position": [-2, 0.2, 0], "scale": 0.3, "components": [
            {"type": "LevelObject", "fields": {"objType": "DynamicBox"}}]}
    ]})");
    const std::string input = Write("tap.jsonl", "{\"t\": 1.0, \"down\": [270, 480]}\n{\"t\": 1.1, \"up\": true}\n");
    const nlohmann::json s = Summary(file, 0, "--max-seconds 2 --input '" + input + "'");
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["placeholdersReplaced"], 4);
    EXPECT_EQ(s["bombsUsed"], 1);
    EXPECT_EQ(s["teleports"], 1);
    const nlohmann::json idle = Summary(file, 0, "--max-seconds 2");
    EXPECT_EQ(idle["bombsUsed"], 0);
}

// The designers' example opens as it is and builds every kind it shows.
TEST_F(SandboxRun, TheDocumentedExampleBuilds) {
    const nlohmann::json s = Summary(std::string(VEXA_SOURCE_ASSETS) + "/../docs/examples/physics-level.json", 0);
    ASSERT_TRUE(s.is_object());
    EXPECT_TRUE(s["errors"].empty()) << s["errors"];
    EXPECT_EQ(s["blocks"].size(), 5u);
    EXPECT_EQ(s["placeholdersReplaced"], 5);
    EXPECT_EQ(s["chainLinks"], 10);
    EXPECT_EQ(s["enemies"], 1);
}

TEST_F(SandboxRun, BadFilesAreNamedAndFail) {
    const std::string broken = Write("broken.json", R"({"name": "L", "children": [
        {"name": "Block", "components": [{"type": "PolygonCollider2D", "fields": {"points": "many"}}]}]})");
    const nlohmann::json s = Summary(broken, 2);
    ASSERT_TRUE(s.is_object());
    EXPECT_FALSE(s["built"].get<bool>());
    ASSERT_FALSE(s["errors"].empty());
    const std::string error = s["errors"][0];
    EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("/children/0/components/0/fields/points"), std::string::npos) << error;

    EXPECT_EQ(RunVexa("sandbox '" + (folder.path / "missing.json").string() + "' --headless").exitCode, 2);
    EXPECT_EQ(RunVexa("sandbox").exitCode, 2);
}

} // namespace
} // namespace vexa::test
