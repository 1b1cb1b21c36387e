/*
 * Turns JSON text into scene objects and compares the result with expected values, first as
 * templates, then as instantiated copies and as whole scenes. The template tests load asset files
 * through Resources and check the built tree field by field. The error tests hand malformed text
 * straight to SceneFile, compare the first reported error and then count objects to show that a
 * failed load leaves none. The fixtures give each test its scene, engine and log, while
 * ProbeGuard's static awake counter tells whether component code ran. The last tests cover nested
 * templates that multiply, and a scene file that changes between two loads.
 */
#include "platform/data/SceneFile.h"
#include "platform/data/Resources.h"
#include "tests/platform/data/DataFixture.h"
#include "tests/platform/data/ProbeComponents.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDataDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vexa::test {
namespace {

using ::testing::HasSubstr;

// For unit quaternions the dot product is the cosine of half the angle between the rotations. The
// tolerance of 1e-5 on that cosine therefore accepts rotations up to about half a degree apart.
void ExpectNear(Quaternion a, Quaternion b) {
    // q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

// Looks the object up by its path of names below root, then asks it for the gun. The result is
// null when the path finds no object, so callers that read through it rely on the path being
// present in the loaded tree.
ProbeGun* GunAt(SceneObject& root, std::string_view path) {
    Transform* t = root.GetTransform().Find(path);
    return t ? t->Object().GetComponent<ProbeGun>() : nullptr;
}

TEST(SceneFileRegistry, FieldsOfEveryKindAreRegisteredUnderTheirNames) {
    const ComponentType* guard = ComponentRegistry::Find("ProbeGuard");
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(guard->registered);
    EXPECT_EQ(guard->name, "ProbeGuard");
    // The link to the registered base class stands first in the field list. The body field checked
    // in the template test below belongs to that base.
    EXPECT_EQ(guard->fields.front()->kind, FieldKind::Base);
    EXPECT_EQ(ComponentRegistry::Find("NoSuchProbe"), nullptr);
    // A second class under a taken name does not replace the first.
    struct Impostor : Behaviour {};
    // The refusal is told through the return value, and the entry found earlier has to stay the
    // very same object, not an equal one.
    EXPECT_FALSE(ComponentRegistry::Register(TypeOf<Impostor>(), "ProbeGuard"));
    EXPECT_EQ(ComponentRegistry::Find("ProbeGuard"), guard);
}

// Adds nothing to DataTest. googletest takes the suite name from the fixture class, so the
// separate type groups these tests under a name of their own.
class SceneFileTemplate : public DataTest {};

TEST_F(SceneFileTemplate, SetsTransformLayerAndEveryKindOfField) {
    // The counter is static and keeps counting from test to test, so the check at the end compares
    // with this value and not with zero.
    const int awakeBefore = ProbeGuard::awakeCount;
    SceneObject* root = Resources::LoadTemplate("Guard");
    // The captured log is printed on failure, because a null result alone does not say why the
    // template was not built.
    ASSERT_NE(root, nullptr) << log;
    EXPECT_TRUE(root->IsTemplate());
    EXPECT_EQ(root->Name(), "Guard");
    EXPECT_EQ(root->Layer(), 12); // "humanBody" in layers.json
    EXPECT_EQ(root->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    ExpectNear(root->GetTransform().LocalRotation(), EulerDegrees(0, 90, 0));
    EXPECT_EQ(root->GetTransform().LocalScale(), Vector3(2, 2, 2));

    auto* guard = root->GetComponent<ProbeGuard>();
    ASSERT_NE(guard, nullptr);
    SceneObject* body = &root->GetTransform().Find("Body")->Object();
    // An inactive object can still be found by path and can still be the target of references, as
    // the body and target checks below show.
    EXPECT_FALSE(body->IsActiveSelf());
    EXPECT_EQ(guard->body.Get(), body);          // a field of the registered base class
    EXPECT_EQ(guard->mood, ProbeMood::Angry);    // by name
    EXPECT_EQ(guard->calmMood, ProbeMood::Calm); // by number
    EXPECT_FLOAT_EQ(guard->shotTime, 1.5f);
    EXPECT_EQ(guard->ammo, 30);
    EXPECT_TRUE(guard->alert);
    EXPECT_EQ(guard->label, "north gate");
    EXPECT_EQ(guard->offset, Vector3(0.5f, 0, -1));
    ExpectNear(guard->aim, EulerDegrees(0, 90, 0));
    // The expected value repeats the division by 255 instead of writing 0.5, since 128 / 255 is
    // about 0.502.
    EXPECT_EQ(guard->tint, (Color{1, 128 / 255.0f, 0, 128 / 255.0f}));
    EXPECT_EQ(guard->glow, (Color{0.25f, 0.5f, 1, 1}));
    EXPECT_EQ(guard->path, (std::vector<float>{1, 2.5f, 4}));
    EXPECT_EQ(guard->gun.Get(), GunAt(*root, "Hand/Gun")); // an object id gives its component
    ASSERT_EQ(guard->spareGuns.size(), 2u);
    EXPECT_EQ(guard->spareGuns[0].Get(), GunAt(*root, "Hand/Spare")); // a component id
    // A disabled component can be referenced like an enabled one.
    EXPECT_FALSE(guard->spareGuns[0]->IsEnabled());
    // Two fields may lead to the same component: the second spare gun is the main gun again.
    EXPECT_EQ(guard->spareGuns[1].Get(), guard->gun.Get());
    EXPECT_EQ(guard->target.Get(), body);
    // Loading the same name again has to return the object the field already holds, so this check
    // rests on the resource store keeping one object per template name.
    EXPECT_EQ(guard->bullet.Get(), Resources::LoadTemplate("Props/Bullet"));
    // The size is asserted first because the next lines index into the vector.
    ASSERT_EQ(guard->waves.size(), 2u);
    EXPECT_EQ(guard->waves[0].count, 3);
    EXPECT_FLOAT_EQ(guard->waves[0].delay, 0.5f);
    EXPECT_EQ(guard->waves[1].count, 1);
    ASSERT_TRUE(guard->clip);
    // The expected text ends in a newline, so trimming the clip's text while loading would fail
    // here.
    EXPECT_EQ(guard->clip->text, "bang\n");
    EXPECT_FLOAT_EQ(GunAt(*root, "Hand/Gun")->spread, 4);
    EXPECT_EQ(ProbeGuard::awakeCount, awakeBefore); // templates never run
}

// Makes two copies of one template, so that a reference left pointing into the source, or into the
// other copy, shows up as a different pointer from the one found by path in the copy itself.
TEST_F(SceneFileTemplate, InstantiatingRedirectsReferencesIntoTheCopy) {
    SceneObject* source = Resources::LoadTemplate("Guard");
    ASSERT_NE(source, nullptr) << log;
    SceneObject* first = scene.Instantiate(*source);
    SceneObject* second = scene.Instantiate(*source);
    for (SceneObject* copy : {first, second}) {
        auto* guard = copy->GetComponent<ProbeGuard>();
        ASSERT_NE(guard, nullptr);
        EXPECT_EQ(guard->gun.Get(), GunAt(*copy, "Hand/Gun"));
        EXPECT_EQ(guard->spareGuns[0].Get(), GunAt(*copy, "Hand/Spare"));
        EXPECT_EQ(guard->body.Get(), &copy->GetTransform().Find("Body")->Object());
        // Both fields name the same object in the template, and they have to agree again after the
        // redirection.
        EXPECT_EQ(guard->target.Get(), guard->body.Get());
        // A reference to another template is outside the copied tree and stays as it was.
        EXPECT_EQ(guard->bullet.Get(), Resources::LoadTemplate("Props/Bullet"));
        // Fields were in place before the first component code ran.
        EXPECT_EQ(guard->labelAtAwake, "north gate");
        // The 4 is the spread of the referenced gun. It can only be recorded if the reference
        // itself, and not just the plain label, was in place by then.
        EXPECT_FLOAT_EQ(guard->gunSpreadAtAwake, 4);
    }
    // The loop compared each copy with its own tree; this compares the two copies with each other.
    EXPECT_NE(first->GetComponent<ProbeGuard>()->gun.Get(), second->GetComponent<ProbeGuard>()->gun.Get());
}

// Loads a template that includes Guard twice. The left copy shows its own name, position and
// layer, while the second keeps Guard's name, its position (1, 2, 3) and its layer 12, so the two
// together show replaced values and inherited ones.
TEST_F(SceneFileTemplate, IncludesOtherTemplatesWithTheirOwnIdsAndOverrides) {
    SceneObject* squad = Resources::LoadTemplate("Squad");
    ASSERT_NE(squad, nullptr) << log;
    EXPECT_EQ(squad->Name(), "Squad");
    // Stops the test here when a child is absent, since both are fetched by index next.
    ASSERT_EQ(squad->GetTransform().ChildCount(), 2u);
    SceneObject& left = squad->GetTransform().GetChild(0)->Object();
    SceneObject& second = squad->GetTransform().GetChild(1)->Object();
    EXPECT_EQ(left.Name(), "Left");
    EXPECT_EQ(second.Name(), "Guard"); // the included root's own name
    EXPECT_EQ(left.GetTransform().LocalPosition(), Vector3(-1, 0, 0));
    EXPECT_EQ(second.GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(left.Layer(), 0);
    EXPECT_EQ(second.Layer(), 12);
    EXPECT_FALSE(second.IsActiveSelf());
    // Ids inside each included copy point into that copy; the squad's ids are the squad's.
    for (SceneObject* guardObject : {&left, &second}) {
        auto* guard = guardObject->GetComponent<ProbeGuard>();
        ASSERT_NE(guard, nullptr);
        // Both copies come from the same file and so carry the same ids. Had the ids been looked
        // up in one table for the whole squad, the two guards could not each have found their own
        // gun.
        EXPECT_EQ(guard->gun.Get(), GunAt(*guardObject, "Hand/Gun"));
    }
    // Overrides on the second copy only, with references to the squad's own ids.
    EXPECT_EQ(left.GetComponent<ProbeGuard>()->label, "north gate");
    // The left copy still says "north gate", which shows that the override was written to the
    // second copy and not to the Guard template both come from.
    EXPECT_EQ(second.GetComponent<ProbeGuard>()->label, "south");
    // An override may point out of the included copy: the second guard targets its sibling.
    EXPECT_EQ(second.GetComponent<ProbeGuard>()->target.Get(), &left);
    EXPECT_FLOAT_EQ(GunAt(left, "Hand/Gun")->spread, 4);
    // An override can also reach a component on an object below the included root.
    EXPECT_FLOAT_EQ(GunAt(second, "Hand/Gun")->spread, 9);
    auto* leader = squad->GetComponent<ProbeGuard>();
    EXPECT_EQ(leader->target.Get(), &left);
    // The squad's leader refers to a gun that lies under the second copy, so a reference may also
    // lead from the including file into the subtree of an included one.
    EXPECT_EQ(leader->gun.Get(), GunAt(second, "Extra"));
}

// One malformed object tree together with the first error it should give. The same text is used
// twice: alone as a template, and as the second entry in the object list of a scene.
struct BadFile {
    const char* text;
    // A JSON Pointer to the faulty value, empty for the document as a whole. Inside a key, ~ is
    // written ~0 and / is written ~1, so the key a/b~ appears as a~1b~0.
    const char* where;
    // Only a part of the message, matched as a substring, so the wording around it may change.
    const char* message;
};

// googletest finds this overload by the argument's type and uses it to print the parameter.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.where << " " << c.message; }

// DataTest already brings in testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class SceneFileErrors : public DataTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SceneFileErrors, NameTheFileAndPathAndLeaveNothingBehind) {
    ASSERT_NE(Resources::LoadTemplate("Guard"), nullptr); // templates the cases name, cached before counting
    // Objects waiting to be destroyed are flushed before each count, here and below, so that the
    // numbers compare only what really remains.
    scene.FlushDestroyed();
    const std::size_t before = scene.ObjectCount();
    const int awakeBefore = ProbeGuard::awakeCount;

    std::vector<AssetError> errors;
    EXPECT_EQ(SceneFile::ParseTemplate(scene, GetParam().text, "assets/Resources/Bad.json", errors), nullptr);
    // Everything after this reads errors[0], so an empty list has to end the test.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].file, "assets/Resources/Bad.json");
    // Only the first error is compared; a case may report further ones behind it.
    EXPECT_EQ(errors[0].where, GetParam().where) << errors[0].ToString();
    EXPECT_THAT(errors[0].message, HasSubstr(GetParam().message));
    EXPECT_THAT(errors[0].ToString(), HasSubstr(std::string("assets/Resources/Bad.json: ") + GetParam().where));

    scene.FlushDestroyed();
    EXPECT_EQ(scene.ObjectCount(), before);
    EXPECT_EQ(ProbeGuard::awakeCount, awakeBefore);

    // The same tree as a scene file leaves no object at the root either.
    const std::string asScene = std::string("{\"objects\": [{\"name\": \"Fine\"}, ") + GetParam().text + "]}";
    // Without this the errors of the template pass would still be in the list, and the check that
    // the scene pass reported something would hold by itself.
    errors.clear();
    // For the case {"scale": [1, 2]} the text is now {"objects": [{"name": "Fine"}, {"scale": [1,
    // 2]}]}. A good object stands before the bad one, so the loader has to take back what it
    // already built.
    EXPECT_FALSE(SceneFile::ParseScene(scene, asScene, "Scenes/Bad.json", errors));
    EXPECT_FALSE(errors.empty());
    scene.FlushDestroyed();
    // The Guard template is loaded at this point and yet the list is empty, because templates are
    // not counted among the roots.
    EXPECT_TRUE(scene.Roots().empty());
    EXPECT_EQ(scene.ObjectCount(), before);
    EXPECT_EQ(ProbeGuard::awakeCount, awakeBefore);
}

// A few cases depend on their exact values. The repeated id is reported where it occurs the second
// time, and the message names the first place. 1e300 is a valid double but lies far above the
// largest float, about 3.4e38. In marks the 5 is within 0..100, so the first error is at index 1
// although index 2 is outside too. In the "me" and "root" cases the id exists, but it names the
// wrong kind of thing, which gives another message than a dangling reference.
INSTANTIATE_TEST_SUITE_P(
    Malformed, SceneFileErrors,
    ::testing::Values(
        BadFile{R"({"name": "A", )", "", "invalid JSON"}, BadFile{"[1, 2]", "", "expected an object"},
        BadFile{R"({"positon": [0, 0, 0]})", "/positon", "unknown key 'positon'"},
        BadFile{R"({"layer": "Lava"})", "/layer", "unknown layer 'Lava'"},
        BadFile{R"({"scale": [1, 2]})", "/scale", "expected [x, y, z] or one number"},
        BadFile{R"({"children": [{}, {"id": "x"}, {"children": [{"id": "x"}]}]})", "/children/2/children/0/id",
                "id 'x' is already used at /children/1"},
        BadFile{R"({"components": [{"type": "NoSuchThing"}]})", "/components/0/type",
                "unknown component type 'NoSuchThing'"},
        BadFile{R"({"components": [{"type": "ProbeGun", "spread": 2}]})", "/components/0/spread",
                "its fields go in \"fields\""},
        BadFile{R"({"components": [{"type": "ProbeGun", "fields": {"sprad": 1}}]})", "/components/0/fields/sprad",
                "unknown field 'sprad' of ProbeGun"},
        BadFile{R"({"children": [{}, {}, {"components": [{"type": "ProbeGuard", "fields": {"shotTime": "soon"}}]}]})",
                "/children/2/components/0/fields/shotTime", "expected a number"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"a/b~": 1}}]})", "/components/0/fields/a~1b~0",
                "unknown field"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"shotTime": 1e300}}]})",
                "/components/0/fields/shotTime", "1e+300 is out of range"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"marks": [5, -2147483648, 2147483647]}}]})",
                "/components/0/fields/marks/1", "-2147483648 is outside 0..100, the values marks takes"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"waves": [{"delay": -0.5}]}}]})",
                "/components/0/fields/waves/0/delay", "-0.5 is outside 0..60"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"ammo": 1.5}}]})", "/components/0/fields/ammo",
                "expected an integer"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"small": 300}}]})", "/components/0/fields/small",
                "300 is out of range"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"alert": 1}}]})", "/components/0/fields/alert",
                "expected true or false"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"mood": "Furious"}}]})",
                "/components/0/fields/mood", "'Furious' is not a value of ProbeMood (Calm, Angry)"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"mood": 3}}]})", "/components/0/fields/mood",
                "3 is not a value of ProbeMood"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"tint": "#12345"}}]})",
                "/components/0/fields/tint", "expected a colour"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"offset": [1, 2]}}]})",
                "/components/0/fields/offset", "expected [x, y, z]"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"path": [1, "two"]}}]})",
                "/components/0/fields/path/1", "expected a number"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"waves": [{"count": 1, "pause": 2}]}}]})",
                "/components/0/fields/waves/0/pause", "unknown field 'pause' of ProbeWave"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"gun": {"ref": "nowhere"}}}]})",
                "/components/0/fields/gun/ref", "dangling reference: no object or component has id 'nowhere'"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"spareGuns": [{"ref": 7}]}}]})",
                "/components/0/fields/spareGuns/0/ref", "dangling reference"},
        BadFile{
            R"({"id": "root", "components": [{"type": "ProbeGuard", "id": "me", "fields": {"gun": {"ref": "me"}}}]})",
            "/components/0/fields/gun/ref", "'me' is a ProbeGuard; expected a ProbeGun"},
        BadFile{R"({"id": "root", "components": [{"type": "ProbeGuard", "fields": {"gun": {"ref": "root"}}}]})",
                "/components/0/fields/gun/ref", "object 'root' has no ProbeGun"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "id": "me", "fields": {"target": {"ref": "me"}}}]})",
                "/components/0/fields/target/ref", "'me' is a component; expected an object"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"target": "Body"}}]})",
                "/components/0/fields/target", "expected {\"ref\": id}"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"bullet": {"resource": "Nope"}}}]})",
                "/components/0/fields/bullet/resource", "no template 'Nope' could be loaded"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"bullet": {"resource": "../Scenes/Arena"}}}]})",
                "/components/0/fields/bullet/resource", "no template '../Scenes/Arena'"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"gun": {"resource": "Guard"}}}]})",
                "/components/0/fields/gun/resource", "the root of template 'Guard' has no ProbeGun"},
        BadFile{R"({"components": [{"type": "ProbeGuard", "fields": {"clip": "Silence"}}]})",
                "/components/0/fields/clip", "no probe clip \"Silence\""},
        BadFile{R"({"children": [{"template": "Nope"}]})", "/children/0/template", "no template 'Nope'"},
        BadFile{R"({"children": [{"template": "Guard", "unknown": 1}]})", "/children/0/unknown", "unknown key"},
        BadFile{R"({"overrides": {}})", "/overrides", "overrides go with \"template\""},
        BadFile{R"({"children": [{"template": "Guard", "overrides": {"ProbeGun": {}}}]})",
                "/children/0/overrides/ProbeGun", "no ProbeGun there to override"},
        BadFile{R"({"children": [{"template": "Guard", "overrides": {"Hand/Nope:ProbeGun": {}}}]})",
                "/children/0/overrides/Hand~1Nope:ProbeGun", "the included template has no object 'Hand/Nope'"},
        BadFile{R"({"children": [{"template": "Guard", "overrides": {"ProbeGuard": {"ammo": "many"}}}]})",
                "/children/0/overrides/ProbeGuard/ammo", "expected an integer"}),
    PrintedName());

// Loading goes on after an error, so one pass reports all three. Their order shows the two stages:
// the unknown type of component 1 comes before the bad field of component 0, because fields are
// read only after the tree's components have been made. References to objects further down in the
// file need that order.
TEST_F(SceneFileTemplate, ListsEveryErrorOfAFile) {
    std::vector<AssetError> errors;
    const char* text =
        R"({"layer": 40, "components": [{"type": "ProbeGun", "fields": {"spread": true}}, {"type": "Nope"}]})";
    EXPECT_EQ(SceneFile::ParseTemplate(scene, text, "Two.json", errors), nullptr);
    // The exact count also guards the three indexed reads below.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].where, "/layer");
    EXPECT_EQ(errors[1].where, "/components/1/type");
    EXPECT_EQ(errors[2].where, "/components/0/fields/spread");
}

// Ten small templates, each including the next ten times: ten billion objects unless the loader
// stops them.
class SceneFileBudget : public DataTest {
protected:
    // WriteNest is static because it runs before the DataTest base is constructed, when no member
    // may be used yet. The files therefore exist by the time the base receives the folder.
    SceneFileBudget() : DataTest(WriteNest()) {}
    // Uses the overload that takes an error code, so a failed removal does not throw out of the
    // destructor.
    ~SceneFileBudget() override {
        std::error_code ec;
        std::filesystem::remove_all(Folder(), ec);
    }
    // The process id keeps two test runs at the same time out of each other's files. The path is
    // worked out afresh on each call, so constructor and destructor agree on it without a stored
    // member.
    static std::filesystem::path Folder() {
        return std::filesystem::temp_directory_path() / ("vexa-nest-" + std::to_string(::getpid()));
    }
    // Writes Nest0 to Nest9, where Nest0 to Nest8 each list the next one ten times and Nest9 has
    // no children. Returns the folder above Resources, which is what the base class is given.
    static std::filesystem::path WriteNest() {
        const auto resources = Folder() / "Resources";
        std::filesystem::create_directories(resources);
        for (int i = 0; i < 10; ++i) {
            std::string children;
            // The test on i makes Nest9 the end of the chain; without it that file would include a
            // Nest10 that is never written.
            for (int k = 0; i < 9 && k < 10; ++k) {
                // The separator goes before each entry but the first, as JSON allows no comma
                // after the last one.
                children += std::string(k ? ", " : "") + "{\"template\": \"Nest" + std::to_string(i + 1) + "\"}";
            }
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement.
            std::ofstream(resources / ("Nest" + std::to_string(i) + ".json"))
                << "{\"components\": [{\"type\": \"ProbeGun\"}], \"children\": [" << children << "]}";
        }
        return Folder();
    }
};

TEST_F(SceneFileBudget, TemplatesThatMultiplyStopAtTheBudgetAndLeaveNothingBehind) {
    scene.FlushDestroyed();
    const std::size_t before = scene.ObjectCount();
    std::vector<AssetError> errors;
    EXPECT_EQ(SceneFile::ParseTemplate(scene, R"({"children": [{"template": "Nest0"}]})", "Top.json", errors), nullptr);
    // Searches the whole list, since the message about the limit need not be the first error.
    const bool toldWhy = std::any_of(errors.begin(), errors.end(), [](const AssetError& e) {
        return e.message.find("more than 50000 objects and components") != std::string::npos;
    });
    EXPECT_TRUE(toldWhy) << (errors.empty() ? "no error" : errors[0].ToString());
    // The walk has to end once the limit is hit. If each include still waiting added its own
    // error, the list would grow with the tree.
    EXPECT_LT(errors.size(), 200u);
    scene.FlushDestroyed();
    EXPECT_EQ(scene.ObjectCount(), before);
    // The resource store refuses the same template, and takes one of a thousand objects.
    EXPECT_EQ(Resources::LoadTemplate("Nest0"), nullptr);
    // Nest7 comes to 1 + 10 + 100 = 111 objects with one gun each, far below the limit of 50000.
    SceneObject* thousand = Resources::LoadTemplate("Nest7");
    ASSERT_NE(thousand, nullptr) << log;
    EXPECT_EQ(thousand->GetTransform().ChildCount(), 10u);
}

class SceneFileScene : public DataTest {};

TEST_F(SceneFileScene, LoadsObjectsAtTheRootThroughTheEngine) {
    // The loader has to be installed before the first LoadSceneNow, which gets its scenes through
    // it.
    SceneFile::InstallSceneLoader(engine);
    ASSERT_TRUE(engine.LoadSceneNow("Arena")) << log;
    ASSERT_EQ(scene.Roots().size(), 3u);
    SceneObject* keeper = scene.FindByPath("Keeper");
    SceneObject* closed = scene.FindByPath("Closed");
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(closed, nullptr);
    EXPECT_FALSE(closed->IsActiveSelf());
    EXPECT_TRUE(keeper->IsActiveInHierarchy());
    auto* guard = keeper->GetComponent<ProbeGuard>();
    ASSERT_NE(guard, nullptr);
    // A reference across roots of the scene, set before Awake ran.
    EXPECT_EQ(guard->gun.Get(), scene.FindByPath("Armory/Gun")->GetComponent<ProbeGun>());
    EXPECT_EQ(guard->labelAtAwake, "keeper");
    // This is the spread of the gun under Armory, a different root from Keeper, so objects of all
    // roots existed and were linked before component code ran.
    EXPECT_FLOAT_EQ(guard->gunSpreadAtAwake, 2);

    // A failed load still takes the old scene away: three roots were there before this call and
    // none remain after it.
    EXPECT_FALSE(engine.LoadSceneNow("Nowhere"));
    EXPECT_THAT(log, HasSubstr("no scene called \"Nowhere\""));
    EXPECT_TRUE(scene.Roots().empty());
    // Seen from the Scenes folder this path leads back to the Arena file that loaded above, so the
    // refusal is about the form of the path and not about an absent file.
    EXPECT_FALSE(engine.LoadSceneNow("../Scenes/Arena"));
    EXPECT_THAT(log, HasSubstr("refused resource path \"../Scenes/Arena\""));
    EXPECT_TRUE(scene.Roots().empty());
}

// Every reload builds the scene afresh from the file, which is parsed again only when it changes.
TEST(SceneFileReload, AChangedSceneFileIsReadAgain) {
    namespace fs = std::filesystem;
    // Declared outside the engine's block, so the engine is gone before the folder object is.
    const TempDataDir folder("scene-reload");
    const fs::path& assets = folder.path;
    fs::create_directories(assets / "Scenes");
    const fs::path file = assets / "Scenes" / "Room.json";
    std::ofstream(file) << R"({"objects": [{"name": "A"}]})";
    {
        // Built by hand instead of through the fixture, because the engine has to read from the
        // temporary folder.
        Engine engine(AssetsAt(assets));
        SceneFile::InstallSceneLoader(engine);
        ASSERT_TRUE(engine.LoadSceneNow("Room"));
        SceneObject* first = engine.GetScene().FindByPath("A");
        ASSERT_NE(first, nullptr);
        // Changes only the live object. If the reload reused it, or if play could alter the stored
        // parse result, the name A would not be found afterwards.
        first->SetName("renamed in play");
        ASSERT_TRUE(engine.LoadSceneNow("Room"));
        EXPECT_NE(engine.GetScene().FindByPath("A"), nullptr) << "a reload builds fresh objects";
        EXPECT_EQ(engine.GetScene().Roots().size(), 1u);

        // Same size, a later time: the new text is read.
        std::ofstream(file) << R"({"objects": [{"name": "B"}]})";
        // The two texts are equally long, and both writes may fall within one step of the file
        // system's clock. Moving the time on by two seconds makes the change visible in the time
        // stamp.
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
        ASSERT_TRUE(engine.LoadSceneNow("Room"));
        EXPECT_EQ(engine.GetScene().FindByPath("A"), nullptr);
        EXPECT_NE(engine.GetScene().FindByPath("B"), nullptr);
    }
}

} // namespace
} // namespace vexa::test
