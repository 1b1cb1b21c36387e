/*
 * Runs LevelBuilder::ProcessLevel on small levels written as JSON and checks what it leaves in the
 * scene: styled materials, placeholders swapped for template objects, joints carried over or made
 * from markers, paired portals and chains of hinged links. Place turns the text into a level
 * object, ProcessLevel changes it in one call, and most results are read at once. StepSeconds then
 * lets the delayed parts happen, such as destroyed children leaving the level and replacements
 * moving under it, so checks before and after a step are not interchangeable.
 */
#include "game/construction/LevelBuilder.h"
#include "game/construction/Chains.h"
#include "game/construction/MyJoint.h"
#include "game/objects/LevelObject.h"
#include "game/objects/Teleport.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneFile.h"
#include "platform/physics2d/FixedJoint2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderResources.h"
#include "tests/support/TestScene.h"

#include <gmock/gmock.h>

namespace vexa::test {
namespace {

// A headless engine with the 2D world, the render resources and a tiny assets folder: a
// "DynamicBox" template, a "Hinge" pin, a chain "Link" 1 x 1 and the style material LevelStyle0/Static.
class LevelBuilderTest : public ::testing::Test {
protected:
    // The 2D world and the render resources are set up before any level is parsed, since the
    // levels name physics and material types. levelStyleID 0 selects the LevelStyle0 folder.
    LevelBuilderTest() {
        Physics2D::Install(engine);
        RegisterRenderResources();
        builder = engine.GetScene().CreateObject("Managers")->AddComponent<LevelBuilder>();
        builder->levelStyleID = 0;
    }

    // The level from its file text, placed as the level controller places it.
    SceneObject* Place(const std::string& text) {
        // A failed parse is reported with EXPECT_NE because gtest's ASSERT macros cannot be used
        // in a function that returns a value. The caller gets nullptr and has to assert on it
        // before using the level.
        std::vector<AssetError> errors;
        SceneObject* source = SceneFile::ParseTemplate(engine.GetScene(), text, "Level.json", errors);
        EXPECT_NE(source, nullptr) << (errors.empty() ? "" : errors[0].ToString());
        return source ? engine.GetScene().Instantiate(*source) : nullptr;
    }
    void StepSeconds(double seconds) {
        // The small amount taken off keeps rounding in the summed frame times from costing one
        // extra frame when the requested time is a whole number of frames.
        const double end = engine.Clock().unscaledTime + seconds - 1e-9;
        while (engine.Clock().unscaledTime < end) engine.Frame(Engine::kHeadlessFrameTime);
    }
    SceneObject* Find(const std::string& name) { return engine.GetScene().FindByName(name); }
    // Accepts a null object, so a failed Find and a missing hinge both come back as nullptr for
    // the test to assert on.
    static HingeJoint2D* HingeOn(const SceneObject* o) { return o ? o->GetComponent<HingeJoint2D>() : nullptr; }

    Engine engine{EngineOptions{.assetsDir = std::filesystem::path(VEXA_TEST_FIXTURES) / "game/construction"}};
    LevelBuilder* builder = nullptr;
};

TEST_F(LevelBuilderTest, StyleMaterialAndAReplacementAtThePlaceholdersPose) {
    SceneObject* level = Place(R"({"name": "Level", "children": [
        {"name": "Block", "components": [{"type": "MeshRenderer", "fields": {"materials": ["Materials/Static"]}}]},
        {"name": "Crate", "position": [2, 3, 0], "rotation": [0, 0, 30], "scale": [2, 1.5, 1], "components": [
            {"type": "LevelObject", "fields": {"objType": "DynamicBox"}},
            {"type": "Rigidbody2D", "fields": {"angularDrag": 3}}, {"type": "BoxCollider2D"}]},
        {"name": "Rock", "components": [{"type": "MeshRenderer", "fields": {"materials": ["Materials/Rock"]}}]}
    ]})");
    ASSERT_NE(level, nullptr);
    // Taken before ProcessLevel, because afterwards Find no longer returns the crate.
    LevelObject* placeholder = level->GetTransform().Find("Crate")->Object().GetComponent<LevelObject>();
    builder->ProcessLevel(*level);
    const auto materialOf = [&](const char* child) {
        return level->GetTransform().Find(child)->Object().GetComponent<MeshRenderer>()->SharedMaterial();
    };
    EXPECT_EQ(materialOf("Block"), Resources::Load<Material>("LevelStyle0/Static"));
    // The rock keeps its own material, but as an instance, so it is compared by name and not by
    // pointer as the block is.
    EXPECT_EQ(materialOf("Rock")->name, "Rock (Instance)");
    // The number is the placeholder's index among the level's children: Block is 0, so Crate gives
    // DynamicBox1.
    SceneObject* box = Find("DynamicBox1");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTransform().Parent(), nullptr);
    EXPECT_NEAR(box->GetTransform().Position().x, 2, 1e-5f);
    EXPECT_NEAR(box->GetTransform().Position().y, 3, 1e-5f);
    EXPECT_NEAR(box->GetTransform().EulerAngles().z, 30, 1e-3f);
    EXPECT_EQ(box->GetTransform().LocalScale(), Vector3(2, 1.5f, 1));
    // The 3 comes from the placeholder's Rigidbody2D, so body settings made in the level carry
    // over to the replacement.
    EXPECT_EQ(box->GetComponent<Rigidbody2D>()->AngularDrag(), 3);
    EXPECT_EQ(builder->PlaceholdersReplaced(), 1);
    EXPECT_EQ(level->GetTransform().Find("Crate"), nullptr); // gone to lookups at once
    // The placeholder still exists here although lookups skip it. This has to stay ahead of the
    // first StepSeconds, after which the pointer can no longer be relied on.
    EXPECT_EQ(placeholder->derivedObject.Get(), box->GetComponent<LevelObject>());
    // Two children are left, Block and Rock: the crate is gone and the box has not yet moved in.
    // The box joins the level somewhere between 0.05 s and 0.15 s after processing.
    StepSeconds(0.05);
    EXPECT_EQ(level->GetTransform().ChildCount(), 2u);
    EXPECT_EQ(box->GetTransform().Parent(), nullptr);
    StepSeconds(0.1);
    EXPECT_EQ(box->GetTransform().Parent(), &level->GetTransform());
}

// A placeholder A hinged to placeholder B: whichever is replaced first, A's replacement ends up
// hinged to B's replacement, and no pin is put up between two bodies.
TEST_F(LevelBuilderTest, JointsBetweenPlaceholdersFollowTheReplacements) {
    const char* const hingeA = R"({"name": "A", "position": [0, 0, 0], "components": [
        {"type": "LevelObject", "fields": {"objType": "DynamicBox"}}, {"type": "Rigidbody2D", "id": "bodyA"},
        {"type": "BoxCollider2D"},
        {"type": "HingeJoint2D", "fields": {"connectedBody": {"ref": "bodyB"}, "anchor": [0.5, 0],
         "useMotor": true, "motor": {"motorSpeed": 45, "maxMotorTorque": 70}}}]})";
    const char* const boxB = R"({"name": "B", "position": [1, 0, 0], "components": [
        {"type": "LevelObject", "fields": {"objType": "DynamicBox"}}, {"type": "Rigidbody2D", "id": "bodyB"},
        {"type": "BoxCollider2D"}]})";
    // Both orders matter. With A first, its new hinge refers to a body that is itself about to be
    // replaced; with B first, A's hinge still names a placeholder that has already been replaced.
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A first" : "B first");
        const std::string children = aFirst ? std::string(hingeA) + "," + boxB : std::string(boxB) + "," + hingeA;
        SceneObject* level = Place(R"({"name": "Level", "children": [)" + children + "]}");
        ASSERT_NE(level, nullptr);
        builder->ProcessLevel(*level);
        // Names follow the order of the children, so A is DynamicBox0 when listed first and
        // DynamicBox1 when listed second.
        SceneObject* newA = Find(aFirst ? "DynamicBox0" : "DynamicBox1");
        SceneObject* newB = Find(aFirst ? "DynamicBox1" : "DynamicBox0");
        ASSERT_TRUE(newA && newB);
        HingeJoint2D* hinge = HingeOn(newA);
        ASSERT_NE(hinge, nullptr);
        EXPECT_EQ(hinge->ConnectedBody(), newB->GetComponent<Rigidbody2D>());
        EXPECT_EQ(hinge->Anchor(), Vector2(0.5f, 0));
        EXPECT_TRUE(hinge->UseMotor());
        EXPECT_EQ(hinge->Motor().motorSpeed, 45);
        EXPECT_EQ(hinge->Motor().maxMotorTorque, 70);
        // The joint belongs to A alone; B's replacement must not receive a hinge back.
        EXPECT_EQ(HingeOn(newB), nullptr);
        EXPECT_EQ(level->GetTransform().Find("Hinge"), nullptr);
        // Waits past the delayed move under the level before tearing down. The old boxes must be
        // gone before the next pass, which looks up the same two names across the whole scene.
        StepSeconds(0.2);
        Destroy(level);
        Destroy(newA);
        Destroy(newB);
        StepSeconds(0.02);
    }
}

TEST_F(LevelBuilderTest, AHingeToTheWorldGetsAPinAtItsAnchor) {
    SceneObject* level = Place(R"({"name": "Level", "children": [
        {"name": "Swing", "position": [3, 1, 0], "scale": 2, "components": [
            {"type": "LevelObject", "fields": {"objType": "DynamicBox"}}, {"type": "Rigidbody2D"},
            {"type": "BoxCollider2D"}, {"type": "HingeJoint2D", "fields": {"anchor": [0, 0.5]}}]}
    ]})");
    ASSERT_NE(level, nullptr);
    builder->ProcessLevel(*level);
    Transform* pin = level->GetTransform().Find("Hinge");
    ASSERT_NE(pin, nullptr);
    // The anchor is in the object's local units, so the scale of 2 applies to it: y = 1 + 0.5 * 2
    // = 2, while x stays at 3.
    EXPECT_NEAR(pin->Position().x, 3, 1e-5f);
    EXPECT_NEAR(pin->Position().y, 2, 1e-5f);
    // A null connected body means the hinge holds to the world; the pin marks the spot and is not
    // what the box is joined to.
    EXPECT_EQ(HingeOn(Find("DynamicBox0"))->ConnectedBody(), nullptr);
}

TEST_F(LevelBuilderTest, AMissingTemplateRemovesThePlaceholder) {
    SceneObject* level = Place(R"({"name": "Level", "children": [
        {"name": "Saw", "components": [{"type": "LevelObject", "fields": {"objType": "Saw"}}]}]})");
    ASSERT_NE(level, nullptr);
    builder->ProcessLevel(*level);
    // The assets have no "Saw" template, so nothing is counted as replaced, yet the placeholder is
    // still removed. The child count falls once frames have run, hence the step before the last
    // check.
    EXPECT_EQ(builder->PlaceholdersReplaced(), 0);
    StepSeconds(0.02);
    EXPECT_EQ(level->GetTransform().ChildCount(), 0u);
}

TEST_F(LevelBuilderTest, JointMarkers) {
    SceneObject* level = Place(R"({"name": "Level", "children": [
        {"name": "Wheel", "position": [0, 0, 0], "components": [{"type": "Rigidbody2D", "fields": {"mass": 2}},
            {"type": "CircleCollider2D", "fields": {"radius": 1}}]},
        {"name": "Motor", "position": [0.5, 0, 0], "components": [{"type": "MyJoint", "fields": {"motorSpeed": 30}}]},
        {"name": "Plank", "position": [10, 0, 0], "components": [{"type": "BoxCollider2D", "fields": {"size": [2, 1]}}]},
        {"name": "Post", "position": [10.5, 0, 0], "components": [{"type": "BoxCollider2D"}]},
        {"name": "Weld", "position": [10.5, 0, 0], "components": [{"type": "MyJoint", "fields": {"type": "Fixed"}}]},
        {"name": "Nothing", "position": [50, 50, 0], "components": [{"type": "MyJoint"}]}
    ]})");
    ASSERT_NE(level, nullptr);
    builder->ProcessLevel(*level);
    // The marker at x = 0.5 lies inside the wheel's circle of radius 1 and over no other collider.
    // With a single body found, the hinge goes on the wheel, joins it to the world and takes the
    // marker's place as its anchor.
    HingeJoint2D* motor = HingeOn(&level->GetTransform().Find("Wheel")->Object());
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->ConnectedBody(), nullptr);
    EXPECT_EQ(motor->Anchor(), Vector2(0.5f, 0));
    EXPECT_TRUE(motor->UseMotor());
    EXPECT_EQ(motor->Motor().motorSpeed, 30);
    // The level text sets a speed but no torque, so 500 is the value used when the marker does not
    // give one.
    EXPECT_EQ(motor->Motor().maxMotorTorque, 500);
    // Two bodies under the weld: the first reported gets the joint, both get kinematic bodies.
    SceneObject& plank = level->GetTransform().Find("Plank")->Object();
    SceneObject& post = level->GetTransform().Find("Post")->Object();
    // Either body may carry the joint, so the checks look for it on both and then work from
    // whichever has it. The plank spans x = 9 to 11 and the post is centred on the marker at 10.5,
    // so both are under it.
    auto* weld = plank.GetComponent<FixedJoint2D>() ? plank.GetComponent<FixedJoint2D>()
                                                    : post.GetComponent<FixedJoint2D>();
    ASSERT_NE(weld, nullptr);
    SceneObject& other = &weld->Object() == &plank ? post : plank;
    EXPECT_EQ(weld->ConnectedBody(), other.GetComponent<Rigidbody2D>());
    // Neither object lists a Rigidbody2D in the level, so these bodies were added while the marker
    // was handled.
    EXPECT_TRUE(plank.GetComponent<Rigidbody2D>()->IsKinematic());
    EXPECT_TRUE(post.GetComponent<Rigidbody2D>()->IsKinematic());
    StepSeconds(0.02);
    EXPECT_EQ(level->GetTransform().Find("Motor"), nullptr);
    // This marker touches no collider. It makes no joint but is removed like the others.
    EXPECT_EQ(level->GetTransform().Find("Nothing"), nullptr);
}

struct PortalCase {
    const char* name;
    const char* firstLink;  // the first placeholder's connectedPortal (an id or null)
    const char* secondLink; // the second's
    // Whether the log must contain the line about unset portal connections. One missing link is
    // enough for it, even when the pair is completed anyway.
    bool errorLine;
    bool firstPaired; // the first new portal ends up pointing at the second
    bool secondPaired;
};

// Takes the whole level fixture and adds one PortalCase per run.
class PortalPairs : public LevelBuilderTest, public ::testing::WithParamInterface<PortalCase> {};

TEST_P(PortalPairs, ReplacementsKeepColourAndPair) {
    const PortalCase& c = GetParam();
    // Writes one Teleport placeholder as JSON. The link is pasted in unquoted, so it has to be
    // valid JSON by itself, either a ref object or null.
    const auto portal = [](const char* name, const char* id, float x, const char* colour, const char* link) {
        return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0, 0], "components": [{"type": "Teleport", "id": ")" + id + R"(", "fields": {"objType": "Teleport",
               "color": ")" +
               colour + R"(", "connectedPortal": )" + link + "}}]}";
    };
    SceneObject* level = Place(R"({"name": "Level", "children": [)" + portal("In", "in", 0, "#FF0000", c.firstLink) +
                               "," + portal("Out", "out", 5, "#0000FF", c.secondLink) + "]}");
    ASSERT_NE(level, nullptr);
    std::string log;
    // Capturing starts after Place, so the text holds what ProcessLevel logs. It is switched off
    // before the checks because the log would otherwise keep a pointer to a local string.
    Log::SetCapture(&log);
    builder->ProcessLevel(*level);
    Log::SetCapture(nullptr);
    EXPECT_EQ(log.find("ERROR: portal connections are not set.") != std::string::npos, c.errorLine) << log;
    Teleport* newIn = nullptr;
    Teleport* newOut = nullptr;
    // No frame is stepped before this loop. The new portals are still without a parent, which is
    // what tells them from the placeholders; once moved under the level they would be skipped too.
    for (Teleport* t : engine.GetScene().FindAll<Teleport>()) {
        if (t->GetTransform().Parent() != nullptr) continue; // the placeholders sit under the level
        (t->GetTransform().Position().x < 1 ? newIn : newOut) = t;
    }
    ASSERT_TRUE(newIn && newOut);
    EXPECT_EQ(newIn->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(newOut->color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(newIn->connectedPortal.Get() == newOut, c.firstPaired);
    EXPECT_EQ(newOut->connectedPortal.Get() == newIn, c.secondPaired);
}

// The lambda turns each case's name into the test's suffix. gtest needs these to be unique and
// made of letters and digits, so names with spaces or dashes will not work. In the second case the
// partner has no link of its own, yet both ends must be paired.
INSTANTIATE_TEST_SUITE_P(
    Links, PortalPairs,
    ::testing::Values(PortalCase{"EachToTheOther", R"({"ref": "out"})", R"({"ref": "in"})", false, true, true},
                      PortalCase{"PartnerWithoutLinkStillPairs", R"({"ref": "out"})", "null", true, true, true},
                      PortalCase{"NoLinkStaysUnpaired", "null", "null", true, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

struct ChainCase {
    const char* name;
    std::vector<Vector2> path;
    // Expected number of links over the whole path, all segments together.
    int links;
    // Link length relative to linkScale; above 1 the links are drawn out to fill a segment that is
    // not a whole number of links long.
    float stretch;
};

class ChainLayout : public LevelBuilderTest, public ::testing::WithParamInterface<ChainCase> {};

// A link 1 x 1 at linkScale 0.1 is 0.1 wide: links fill each path segment exactly, every other
// one thinner, each hinged to the one before.
TEST_P(ChainLayout, LinksFillThePath) {
    const ChainCase& c = GetParam();
    std::string points;
    // Each path point becomes an unnamed child of the chain object, and the order of the children
    // is the order of the path.
    for (const Vector2& p : c.path) {
        if (!points.empty()) points += ",";
        points += "{\"position\": [" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", 0]}";
    }
    SceneObject* level = Place(R"({"name": "Level", "children": [{"name": "Chain", "components": [
        {"type": "Chains", "fields": {"chainLinkPrefab": {"resource": "Link"}, "linkScale": 0.1}}],
        "children": [)" + points +
                               "]}]}");
    ASSERT_NE(level, nullptr);
    builder->ProcessLevel(*level);
    std::vector<SceneObject*> links;
    // Links are collected in child order, which the checks below take as the order along the
    // chain: link i must be hinged to link i - 1.
    for (Transform* child : level->GetTransform().Children())
        if (child->Object().Name() == "link" && !child->Object().IsDestroyed()) links.push_back(&child->Object());
    ASSERT_EQ(static_cast<int>(links.size()), c.links);
    // Length of one link along the path, for example 0.95 / 9, about 0.1056, in the "Short" case.
    const float seg =
        glm::distance(c.path[0], c.path[1]) / static_cast<float>(c.path.size() == 2 ? c.links : c.links / 2);
    for (int i = 0; i < c.links; ++i) {
        const Vector3 scale = links[i]->GetTransform().LocalScale();
        EXPECT_NEAR(scale.x, 0.1f * c.stretch, 1e-4f) << i;
        // Thickness alternates between half and a quarter of linkScale: 0.05 for even links and
        // 0.025 for odd ones.
        EXPECT_NEAR(scale.y, i % 2 == 1 ? 0.025f : 0.05f, 1e-6f) << i;
        HingeJoint2D* hinge = HingeOn(links[i]);
        if (i == 0) {
            // No collider lies under the start of these paths, so the first link has nothing to
            // hang on and gets no hinge.
            EXPECT_EQ(hinge, nullptr);
            continue;
        }
        ASSERT_NE(hinge, nullptr);
        EXPECT_EQ(hinge->ConnectedBody(), links[i - 1]->GetComponent<Rigidbody2D>());
        // Anchors are in the local units of a 1 x 1 link, so -0.5 is its left end and 0.5 the
        // right end of the link before. They stay the same however far the link is stretched.
        EXPECT_EQ(hinge->Anchor(), Vector2(-0.5f, 0));
        EXPECT_EQ(hinge->ConnectedAnchor(), Vector2(0.5f, 0));
    }
    if (c.path.size() == 2) {
        for (int i = 0; i < c.links; ++i) {
            // Positions are link centres, half a link in from the start: with 0.1 long links the
            // first is at x = 0.05 and the last at 0.95. No frame has run, so physics has not
            // moved them yet.
            EXPECT_NEAR(links[i]->GetComponent<Rigidbody2D>()->Position().x,
                        c.path[0].x + seg * (static_cast<float>(i) + 0.5f), 1e-5f);
        }
    }
    EXPECT_EQ(level->GetTransform().Find("Chain"), nullptr); // gone at once to lookups
}

// "Short" is 0.95 long, where 9.5 links of 0.1 would fit; 9 are expected, each about 1.056 times
// its normal length. "ThreePoints" has two segments of 0.5 with 5 links each.
INSTANTIATE_TEST_SUITE_P(Paths, ChainLayout,
                         ::testing::Values(ChainCase{"OneMetre", {{0, 0}, {1, 0}}, 10, 1.0f},
                                           ChainCase{"Short", {{0, 0}, {0.95f, 0}}, 9, 0.95f / 9 / 0.1f},
                                           ChainCase{"ThreePoints", {{0, 0}, {0.5f, 0}, {0.5f, -0.5f}}, 10, 1.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

// The links weigh half the heavier end's share (mass / 4.5) and break at 800 N per kilogram; the
// first link hangs on the body under the origin, the last on the world over fixed scenery.
TEST_F(LevelBuilderTest, ChainEndsAndMasses) {
    SceneObject* level = Place(R"({"name": "Level", "children": [
        {"name": "Weight", "position": [0, 0, 0], "components": [{"type": "Rigidbody2D", "fields": {"mass": 9}},
            {"type": "BoxCollider2D", "fields": {"size": [0.2, 0.2]}}]},
        {"name": "Ceiling", "position": [1, 0, 0], "components": [{"type": "BoxCollider2D", "fields": {"size": [0.2, 0.2]}}]},
        {"name": "Chain", "components": [
            {"type": "Chains", "fields": {"chainLinkPrefab": {"resource": "Link"}, "linkScale": 0.1}}],
         "children": [{"position": [0, 0, 0]}, {"position": [1, 0, 0]}]}
    ]})");
    ASSERT_NE(level, nullptr);
    builder->ProcessLevel(*level);
    std::vector<SceneObject*> links;
    for (Transform* child : level->GetTransform().Children())
        if (child->Object().Name() == "link") links.push_back(&child->Object());
    ASSERT_EQ(links.size(), 10u);
    // The weight's mass is 9: 9 / 4.5 = 2, and half of that is 1 for each link. The ceiling has no
    // body and adds no mass.
    for (SceneObject* link : links) EXPECT_FLOAT_EQ(link->GetComponent<Rigidbody2D>()->Mass(), 1.0f);
    const auto hinges = [](SceneObject* o) { return o->GetComponents<HingeJoint2D>(); };
    // Mass 1 at 800 N per kilogram gives 800. A different mass for the weight would shift this
    // value along with the link mass.
    EXPECT_FLOAT_EQ(hinges(links[1])[0]->BreakForce(), 800.0f);
    // The origin link: only its binding to the weight, unbreakable, at its left end.
    ASSERT_EQ(hinges(links[0]).size(), 1u);
    EXPECT_EQ(hinges(links[0])[0]->ConnectedBody(),
              level->GetTransform().Find("Weight")->Object().GetComponent<Rigidbody2D>());
    EXPECT_EQ(hinges(links[0])[0]->Anchor(), Vector2(-0.5f, 0));
    EXPECT_EQ(hinges(links[0])[0]->BreakForce(), Joint2D::kUnbreakable);
    // The end link: its chain hinge, then the binding to the world.
    ASSERT_EQ(hinges(links[9]).size(), 2u);
    // The ceiling has a collider but no Rigidbody2D, so the link is held to the world at its right
    // end. Index 1 relies on the chain hinge having been added first.
    EXPECT_EQ(hinges(links[9])[1]->ConnectedBody(), nullptr);
    EXPECT_EQ(hinges(links[9])[1]->Anchor(), Vector2(0.5f, 0));
}

} // namespace
} // namespace vexa::test
