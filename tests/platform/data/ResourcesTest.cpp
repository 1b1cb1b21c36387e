/*
 * Checks how Resources loads, keeps and refuses templates and clips, and what AssetCheck reports
 * for whole folders. Load calls name no engine: the store that answers belongs to the engine made
 * last, and the outer engine's store answers again once an inner one is gone. Tests built on
 * DataTest share its engine, scene and captured log, while those that need their own folder or
 * several engines make an Engine themselves. The last test runs the program's check-assets command
 * as a child process and judges it by exit status and output.
 */
#include "platform/data/Resources.h"
#include "platform/data/AssetCheck.h"
#include "tests/platform/data/DataFixture.h"
#include "tests/platform/data/ProbeComponents.h"
#include "tests/support/TempDataDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace vexa::test {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

class ResourcesStore : public DataTest {};

TEST_F(ResourcesStore, LoadsATemplateOnceAndKeepsIt) {
    SceneObject* first = Resources::LoadTemplate("Guard");
    ASSERT_NE(first, nullptr) << log;
    // Counted after the first load, so any copy made by the later calls would show as a higher
    // number.
    const std::size_t objects = scene.ObjectCount();
    EXPECT_EQ(Resources::LoadTemplate("Guard"), first);
    EXPECT_EQ(Resources::Load<SceneObject>("Guard"), first);
    EXPECT_EQ(scene.ObjectCount(), objects);
    // Scene loads destroy the play objects, not the store's templates.
    scene.Clear();
    EXPECT_EQ(Resources::LoadTemplate("Guard"), first);
}

TEST_F(ResourcesStore, AMissingPathGivesEmptyAndADebugLine) {
    EXPECT_EQ(Resources::LoadTemplate("Ghost"), nullptr);
    EXPECT_THAT(log, HasSubstr("no template \"Ghost\""));
    EXPECT_EQ(Resources::Load<ProbeClip>("Ghost"), nullptr);
    EXPECT_THAT(log, HasSubstr("no probe clip \"Ghost\""));
    EXPECT_EQ(Resources::LoadTemplate(""), nullptr);
}

// A missing file would give null too, so the log text is what proves the refusal.
// "Props/../../Scenes/Arena" goes down one folder and up two, ending outside Resources, and the
// last path shows that backslashes count as separators.
TEST_F(ResourcesStore, PathsThatLeaveTheAssetsFolderAreRefused) {
    for (const char* path :
         {"../assets/Resources/Guard", "/etc/passwd", "Props/../../Scenes/Arena", "..", "Props/..\\..\\Guard"}) {
        // Cleared for each path, or the first refusal would satisfy the check for the rest.
        log.clear();
        EXPECT_EQ(Resources::LoadTemplate(path), nullptr) << path;
        EXPECT_THAT(log, HasSubstr("refused resource path")) << path;
    }
}

// Symbolic links are judged by where they lead: inside the assets folder is fine, outside is not.
TEST(ResourcesLinks, ALinkOutOfTheAssetsFolderIsRefused) {
    const test::TempDataDir folder("links");
    const fs::path& root = folder.path;
    fs::create_directories(root / "assets" / "Resources");
    std::ofstream(root / "outside.json") << R"({"name": "Secret"})";
    std::ofstream(root / "assets" / "Resources" / "Real.json") << R"({"name": "Real"})";
    fs::create_symlink(root / "outside.json", root / "assets" / "Resources" / "Outside.json");
    fs::create_symlink("Real.json", root / "assets" / "Resources" / "Alias.json");
    // Points back at the temporary root, so "Up/outside" reaches outside.json through a linked
    // folder although the file itself is no link. It also makes a cycle, since the root contains
    // assets/Resources/Up again, and the asset check below still has to finish.
    fs::create_directory_symlink(root, root / "assets" / "Resources" / "Up");
    {
        Engine engine(AssetsAt(root / "assets"));
        std::string log;
        Log::SetCapture(&log);
        EXPECT_EQ(Resources::LoadTemplate("Outside"), nullptr);
        EXPECT_EQ(Resources::LoadTemplate("Up/outside"), nullptr);
        EXPECT_THAT(log, HasSubstr("leads outside the assets folder"));
        SceneObject* alias = Resources::LoadTemplate("Alias");
        ASSERT_NE(alias, nullptr) << log;
        // The name comes from the content of Real.json, which shows that the link was followed.
        EXPECT_EQ(alias->Name(), "Real");
        const AssetCheck::Report report = AssetCheck::Run(engine);
        Log::SetCapture(nullptr);
        // Just the one linked file is an error: Alias.json passes, and nothing reached through Up
        // is listed.
        ASSERT_EQ(report.errors.size(), 1u);
        EXPECT_THAT(report.errors[0].ToString(), HasSubstr("Outside.json: leads outside the assets folder"));
    }
}

TEST_F(ResourcesStore, RegisteredLoadersLoadOnceAndReportBrokenFiles) {
    auto clip = Resources::Load<ProbeClip>("Shot");
    ASSERT_TRUE(clip) << log;
    // The clip holds the file's text unchanged, with its final newline.
    EXPECT_EQ(clip->text, "bang\n");
    EXPECT_EQ(Resources::Load<ProbeClip>("Shot"), clip);
    // Loaders are looked up by the C++ type they produce, not by file extension.
    const ResourceLoader* loader = Resources::FindLoader(typeid(ProbeClip));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->folder, "Clips");
    // A class nobody registered a loader for.
    struct Unknown {};
    EXPECT_EQ(Resources::Load<Unknown>("Shot"), nullptr);
    EXPECT_THAT(log, HasSubstr("no loader is registered"));
}

TEST(ResourcesEngines, ANewEngineStartsWithAnEmptyStore) {
    // Outlives the first engine on purpose. Were the old clip freed, a new one could land at the
    // same address and the comparison of pointers below would prove nothing.
    std::shared_ptr<ProbeClip> oldClip;
    {
        Engine engine(AssetsAt(DataFixtures() / "assets"));
        ASSERT_NE(Resources::LoadTemplate("Guard"), nullptr);
        oldClip = Resources::Load<ProbeClip>("Shot");
    }
    Engine engine(AssetsAt(DataFixtures() / "assets"));
    SceneObject* again = Resources::LoadTemplate("Guard");
    ASSERT_NE(again, nullptr);
    // The template must live in the new engine's scene; one left from the first engine would
    // belong to a scene that is gone.
    EXPECT_EQ(&again->GetScene(), &engine.GetScene());
    EXPECT_NE(Resources::Load<ProbeClip>("Shot"), oldClip);
    const auto outerClip = Resources::Load<ProbeClip>("Shot");
    // Weak, so that the test itself doesn't keep the clip alive and expired() shows whether the
    // inner store let go of it.
    std::weak_ptr<ProbeClip> innerClip;
    {
        // An engine made while another runs has its own store, and leaves the other's working.
        Engine inner(AssetsAt(DataFixtures() / "assets"));
        SceneObject* innerGuard = Resources::LoadTemplate("Guard");
        ASSERT_NE(innerGuard, nullptr);
        EXPECT_EQ(&innerGuard->GetScene(), &inner.GetScene());
        innerClip = Resources::Load<ProbeClip>("Shot");
        EXPECT_NE(innerClip.lock(), outerClip);
    }
    EXPECT_TRUE(innerClip.expired()) << "what a store holds goes with its engine";
    // The same pointer as before the inner engine was made, so the outer store was neither emptied
    // nor loaded again.
    EXPECT_EQ(Resources::Load<ProbeClip>("Shot"), outerClip);
    SceneObject* outerGuard = Resources::LoadTemplate("Guard");
    ASSERT_NE(outerGuard, nullptr);
    EXPECT_EQ(&outerGuard->GetScene(), &engine.GetScene());
}

// A system that asks for its first template from inside the input pass, as a tap handler would.
class LoadingSystem final : public EngineSystem {
public:
    void PollInput() override {
        ++polls;
        loaded = Resources::LoadTemplate("Guard");
    }
    SceneObject* loaded = nullptr;
    int polls = 0;
};

TEST(ResourcesEngines, AFirstLoadInsideASystemPassLeavesThePassWhole) {
    Engine engine(AssetsAt(DataFixtures() / "assets"));
    auto made = std::make_unique<LoadingSystem>();
    // Taken before the move below. The engine then owns the system, but the object stays where it
    // is, so the reference holds for as long as the engine lives.
    LoadingSystem& loader = *made;
    engine.AddSystem(std::move(made), 0);
    // Two more, so that a system added during the pass would fit without moving the list and
    // would instead shift the loader under the pass, which would then poll it twice.
    engine.AddSystem(std::make_unique<EngineSystem>(), 1);
    engine.AddSystem(std::make_unique<EngineSystem>(), 2);
    // One frame should poll each system once. No template has been loaded before it, so the load
    // inside PollInput is the first use of this engine's store.
    engine.Frame(Engine::kHeadlessFrameTime);
    EXPECT_NE(loader.loaded, nullptr);
    EXPECT_EQ(loader.polls, 1) << "a store added during the pass moved the systems under it";
}

class ResourcesBroken : public DataTest {
protected:
    ResourcesBroken() : DataTest(DataFixtures() / "broken-assets") {}
};

// One bad field makes the whole template fail. Loop and Self are two kinds of cycle: Loop names
// itself as a resource in a component's field, while Self includes itself as a child, and each has
// its own message.
TEST_F(ResourcesBroken, BrokenFilesGiveEmptyAndLogTheirErrors) {
    EXPECT_EQ(Resources::LoadTemplate("Broken"), nullptr);
    EXPECT_THAT(log, HasSubstr("Broken.json: /components/0/fields/spread: expected a number"));
    EXPECT_EQ(Resources::LoadTemplate("Loop"), nullptr);
    EXPECT_THAT(log, HasSubstr("\"Loop\" refers to itself"));
    EXPECT_EQ(Resources::Load<ProbeClip>("Empty"), nullptr);
    EXPECT_THAT(log, HasSubstr("Empty.clip: empty clip"));
    // Failed loads must not spoil the store for a good template asked for later.
    EXPECT_NE(Resources::LoadTemplate("Fine"), nullptr);
    // An error inside an included template names that file, and the including file says where.
    log.clear();
    // Broken has failed once already, yet its error has to be logged again here, as the log was
    // just cleared.
    EXPECT_EQ(Resources::LoadTemplate("Outer"), nullptr);
    EXPECT_THAT(log, HasSubstr("Broken.json: /components/0/fields/spread: expected a number"));
    EXPECT_THAT(log, HasSubstr("Outer.json: /children/1/template: the included template"));
    EXPECT_EQ(Resources::LoadTemplate("Self"), nullptr);
    EXPECT_THAT(log, HasSubstr("Self.json: /children/0/template: template 'Self' includes itself"));
}

TEST_F(ResourcesBroken, TheAssetCheckListsEveryBrokenFileAndLeavesTheSceneAlone) {
    const AssetCheck::Report report = AssetCheck::Run(engine);
    std::vector<std::string> lines;
    for (const AssetError& e : report.errors)
        lines.push_back(fs::path(e.file).filename().string() + ": " + e.where + ": " + e.message);
    // Broken.json is listed twice: once when checked itself and once when Outer.json includes it.
    // An empty place, as in "Empty.clip: : empty clip", means that the error concerns the whole
    // file. The order is left open, but an extra or a lacking line fails.
    EXPECT_THAT(lines, ::testing::UnorderedElementsAre(
                           HasSubstr("Empty.clip: : empty clip"), HasSubstr("physics.json: : invalid JSON"),
                           "Broken.json: /components/0/fields/spread: expected a number",
                           HasSubstr("Loop.json: /components/0/fields/bullet/resource: no template 'Loop'"),
                           "Bad.json: /objects/0/components/0/type: unknown component type 'NoSuchThing'",
                           "Broken.json: /components/0/fields/spread: expected a number",
                           HasSubstr("Outer.json: /children/1/template: the included template"),
                           "Self.json: /children/0/template: template 'Self' includes itself"));
    EXPECT_EQ(report.filesChecked, 9u);
    EXPECT_TRUE(scene.Roots().empty());
}

class ResourcesGood : public DataTest {};

TEST_F(ResourcesGood, TheAssetCheckPassesAGoodFolder) {
    // The count is static and grows across all tests in the process, so only the difference means
    // anything.
    const int awakeBefore = ProbeGuard::awakeCount;
    const AssetCheck::Report report = AssetCheck::Run(engine);
    for (const AssetError& e : report.errors) ADD_FAILURE() << e.ToString();
    EXPECT_EQ(report.filesChecked, 6u);
    EXPECT_TRUE(scene.Roots().empty());
    EXPECT_EQ(ProbeGuard::awakeCount, awakeBefore); // checking a scene runs none of it
}

// The command line: exit 0 for a good folder, 2 and the errors on standard output otherwise. (The
// game binary knows none of the probe components, so these folders use none.)
TEST(CheckAssetsTool, ExitStatusAndListing) {
    const test::TempDataDir temp("check");
    const fs::path& root = temp.path;
    fs::create_directories(root / "good" / "Resources");
    fs::create_directories(root / "good" / "Scenes");
    // The child without a name is deliberate: an empty object has to pass the check.
    std::ofstream(root / "good" / "Resources" / "Empty.json") << R"({"name": "Empty", "children": [{}]})";
    std::ofstream(root / "good" / "Scenes" / "Start.json") << R"({"objects": [{"name": "A"}]})";
    fs::create_directories(root / "bad" / "Resources");
    std::ofstream(root / "bad" / "Resources" / "Odd.json")
        << R"({"name": "Odd", "components": [{"type": "NoSuchThing"}]})";

    // Each run overwrites out.txt with both output streams, so output() shows the latest run
    // alone.
    auto run = [&](const std::string& folder) {
        const std::string command = std::string(VEXA_BINARY) + " check-assets --assets " + (root / folder).string() +
                                    " > " + (root / "out.txt").string() + " 2>&1";
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 comes back
        // as 512, from which WEXITSTATUS takes the 2.
        return WEXITSTATUS(std::system(command.c_str()));
    };
    auto output = [&] {
        std::ifstream in(root / "out.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(run("good"), 0) << output();
    EXPECT_EQ(run("bad"), 2);
    EXPECT_THAT(output(), HasSubstr("Resources/Odd.json: /components/0/type: unknown component type 'NoSuchThing'"));
    // A folder that doesn't exist counts as a failure, not as an empty folder with nothing wrong
    // in it.
    EXPECT_EQ(run("missing"), 2);
}

} // namespace
} // namespace vexa::test
