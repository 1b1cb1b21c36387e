/*
 * Checks when the engine calls the hooks of a component and what happens to objects, references
 * and poses as things are created, switched off, copied, reparented and destroyed. Probe and
 * Spawner write each hook call to the journal that a global pointer names, and the fixture points
 * it at its own log while a test runs. Tests act on the scene, step frames of 1/60 s and take the
 * log, which empties it, so each comparison covers only what happened since the one before. Some
 * hooks run inside the call that causes them, others wait for a pass of the next frame, and the
 * places where the log is taken tell the two apart.
 */
#include "platform/scene/Engine.h"
#include "tests/support/TestScene.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace vexa {
namespace {

using test::Journal;
using ::testing::ElementsAre;

// Outlives every fixture: engines in fixtures still call hooks while they shut down.
Journal sink;
// Hooks write through this pointer, so a fixture can redirect them without reaching into the
// components. It is never null: outside a running test it names the sink.
Journal* journal = &sink;

// Logs every hook with its own label.
class Probe : public Behaviour {
public:
    // The label has to be set by the constructor, because Awake and OnEnable can run inside
    // AddComponent, before the caller has the pointer.
    explicit Probe(std::string name = "probe") : label(std::move(name)) {}
    std::string label;
    void Awake() override { journal->Add(label + ":Awake"); }
    void OnEnable() override { journal->Add(label + ":OnEnable"); }
    void Start() override { journal->Add(label + ":Start"); }
    void FixedUpdate() override { journal->Add(label + ":FixedUpdate"); }
    void Update() override { journal->Add(label + ":Update"); }
    void LateUpdate() override { journal->Add(label + ":LateUpdate"); }
    void OnDisable() override { journal->Add(label + ":OnDisable"); }
    void OnDestroy() override { journal->Add(label + ":OnDestroy"); }
};

// Creates a probe object during its first update and destroys it during its second.
class Spawner : public Behaviour {
public:
    // A Ref rather than a plain pointer, so that it reads empty once its target is destroyed.
    Ref<SceneObject> spawned;
    int updates = 0;
    // Makes and destroys objects while the engine is in the middle of its update pass, which must
    // cope with both. From the third update on it only logs.
    void Update() override {
        ++updates;
        journal->Add("spawner:Update");
        if (updates == 1) {
            SceneObject* child = GetEngine().GetScene().CreateObject("spawned");
            child->AddComponent<Probe>("spawned");
            spawned = child;
        } else if (updates == 2) {
            GetEngine().GetScene().Destroy(spawned.Get());
            journal->Add(std::string("spawned gone at once: ") + (spawned ? "no" : "yes"));
        }
    }
};

class LifecycleTest : public test::TestScene {
protected:
    // Destroyed before the base fixture, as a member of the derived class, so no hook may reach it
    // during the engine's shutdown. TearDown runs ahead of the destructors and turns the pointer
    // back to the sink in time.
    Journal log;
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = &sink; }
};

TEST_F(LifecycleTest, OrderFromCreationThroughFramesToDestruction) {
    SceneObject* object = Make("a");
    object->AddComponent<Probe>("a");
    EXPECT_THAT(log.Take(), ElementsAre("a:Awake", "a:OnEnable"));

    // Frame 1 at 1/60 s: start, no physics step yet (0.0167 < 0.02), update, late update.
    StepFrames(1);
    EXPECT_THAT(log.Take(), ElementsAre("a:Start", "a:Update", "a:LateUpdate"));
    // Frame 2 reaches 0.033 s: one physics step before the update.
    StepFrames(1);
    EXPECT_THAT(log.Take(), ElementsAre("a:FixedUpdate", "a:Update", "a:LateUpdate"));

    scene.Destroy(object);
    EXPECT_TRUE(log.Take().empty()) << "destruction waits for the end of the frame";
    EXPECT_EQ(scene.FindByName("a"), nullptr) << "but lookups stop finding it at once";
    // This third frame reaches 0.05 s, past the physics step due at 0.04 s, yet the destroyed
    // object gets no physics or update call, only its two closing hooks.
    StepFrames(1);
    EXPECT_THAT(log.Take(), ElementsAre("a:OnDisable", "a:OnDestroy"));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ObjectsCreatedAndDestroyedDuringAFrame) {
    Make("spawner")->AddComponent<Spawner>();
    StepFrames(1);
    // Made in the update pass: created and enabled at once, started next frame, not updated now.
    EXPECT_THAT(log.Take(), ElementsAre("spawner:Update", "spawned:Awake", "spawned:OnEnable"))
        << "a component made mid-frame gets no update or after-update call before its start";
}

// The first frame makes the object and its log is thrown away. In the second the object starts
// before anything else happens, then the spawner destroys it during its own update.
TEST_F(LifecycleTest, NewComponentStartsBeforeItsFirstUpdate) {
    Make("spawner")->AddComponent<Spawner>();
    StepFrames(1);
    log.Take();
    StepFrames(1);
    const auto frame2 = log.Take();
    ASSERT_FALSE(frame2.empty());
    EXPECT_EQ(frame2[0], "spawned:Start");
    EXPECT_THAT(frame2, ::testing::Contains("spawned gone at once: yes"));
    // The object was destroyed in the update pass, but its closing hooks wait for the end of the
    // frame and so come last.
    EXPECT_EQ(frame2[frame2.size() - 2], "spawned:OnDisable");
    EXPECT_EQ(frame2.back(), "spawned:OnDestroy");
}

// The child is active itself and held back only by its parent, so not even Awake runs when the
// probe is added. Activating the parent calls both opening hooks inside SetActive, while Start
// waits for the next frame.
TEST_F(LifecycleTest, InactiveObjectsWaitForActivation) {
    SceneObject* parent = Make("parent");
    parent->SetActive(false);
    SceneObject* child = Make("child", parent);
    child->AddComponent<Probe>("child");
    StepFrames(2);
    EXPECT_TRUE(log.Take().empty());
    parent->SetActive(true);
    EXPECT_THAT(log.Take(), ElementsAre("child:Awake", "child:OnEnable"));
    StepFrames(1);
    // Just one physics call: the two idle frames reached 0.033 s and used up the step at 0.02 s,
    // and this frame reaches 0.05 s, passing the one at 0.04 s.
    EXPECT_THAT(log.Take(), ElementsAre("child:Start", "child:FixedUpdate", "child:Update", "child:LateUpdate"));
    parent->SetActive(false);
    EXPECT_THAT(log.Take(), ElementsAre("child:OnDisable"));
    // Deactivating the parent leaves the child's own switch alone; only the state that takes the
    // parents into account changes.
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_TRUE(child->IsActiveSelf());
}

// Awoken but not started (switched off before its first frame): it waits through idle frames and
// starts in the first frame after it is switched on again, however it was switched off.
TEST_F(LifecycleTest, AWaitingComponentStartsOnceSwitchedOnAfterIdleFrames) {
    // The switches are plain function pointers, which lambdas without captures convert to. Each
    // receives both object and component and uses the one it needs.
    struct Case {
        const char* name;
        void (*off)(SceneObject&, Probe&);
        void (*on)(SceneObject&, Probe&);
    };
    const Case cases[] = {
        {"component disabled", [](SceneObject&, Probe& p) { p.SetEnabled(false); },
         [](SceneObject&, Probe& p) { p.SetEnabled(true); }},
        {"object deactivated", [](SceneObject& o, Probe&) { o.SetActive(false); },
         [](SceneObject& o, Probe&) { o.SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* object = Make(c.name);
        auto* probe = object->AddComponent<Probe>("p");
        // No frame has run since the probe was added, so Awake and OnEnable are behind it and
        // Start is still due.
        c.off(*object, *probe);
        StepFrames(3);
        log.Take();
        c.on(*object, *probe);
        StepFrames(1);
        const auto frame = log.Take();
        ASSERT_FALSE(frame.empty());
        EXPECT_THAT(frame, ::testing::Contains("p:Start"));
        // Contains would also accept a second start, so the calls are counted as well.
        EXPECT_EQ(std::count(frame.begin(), frame.end(), "p:Start"), 1);
        // Both cases share one scene and one log, so the object is removed and its closing hooks
        // discarded before the next case begins.
        scene.Destroy(object);
        StepFrames(1);
        log.Take();
    }
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsItsObject) {
    auto* probe = Make("a")->AddComponent<Probe>("a");
    StepFrames(1);
    log.Take();
    probe->SetEnabled(false);
    EXPECT_THAT(log.Take(), ElementsAre("a:OnDisable"));
    StepFrames(3);
    EXPECT_TRUE(log.Take().empty());
    // Enabling again calls OnEnable inside SetEnabled, and Awake is not repeated.
    probe->SetEnabled(true);
    EXPECT_THAT(log.Take(), ElementsAre("a:OnEnable"));
}

// A component whose reference must follow the copy when its template is instantiated.
class Holder : public Behaviour {
public:
    Ref<SceneObject> inside;
    Ref<SceneObject> outside;
    Ref<Holder> self;
    // Mixes a target inside the template with one outside it, so the elements must be treated one
    // by one.
    std::vector<Ref<SceneObject>> list;
};

// References to the template or to objects under it must lead to their counterparts in the copy,
// while those to other objects stay as they are. The self reference covers a component as target,
// the others cover objects.
TEST_F(LifecycleTest, InstantiateRemapsInternalReferences) {
    SceneObject* world = Make("world");
    SceneObject* source = scene.CreateTemplate("Enemy");
    SceneObject* gun = scene.CreateObject("gun", source);
    auto* holder = source->AddComponent<Holder>();
    holder->inside = gun;
    holder->outside = world;
    holder->self = holder;
    holder->list = {gun, world};
    EXPECT_EQ(scene.FindByName("Enemy"), nullptr) << "templates are not part of the scene";

    SceneObject* copy = scene.Instantiate(*source, {1, 2, 3}, EulerDegrees(0, 90, 0));
    auto* copied = copy->GetComponent<Holder>();
    ASSERT_NE(copied, nullptr);
    // The gun is the template's only child, so the copy's first child is its counterpart.
    SceneObject* copiedGun = &copy->GetTransform().GetChild(0)->Object();
    EXPECT_EQ(copied->inside.Get(), copiedGun);
    EXPECT_EQ(copied->outside.Get(), world);
    EXPECT_EQ(copied->self.Get(), copied);
    EXPECT_EQ(copied->list[0].Get(), copiedGun);
    EXPECT_EQ(copied->list[1].Get(), world);
    EXPECT_EQ(holder->inside.Get(), gun) << "the template keeps its own references";
    EXPECT_NEAR(copy->GetTransform().Position().z, 3.0f, 1e-6f);
    EXPECT_EQ(copiedGun->Path(), "Enemy/gun");
}

// The references must empty at the Destroy call itself, although the object is only removed at the
// end of the frame stepped afterwards.
TEST_F(LifecycleTest, ReferencesReadEmptyOnceTheTargetIsDestroyed) {
    SceneObject* a = Make("a");
    auto* probe = a->AddComponent<Probe>();
    Ref<Probe> ref = probe;
    Ref<SceneObject> objectRef = a;
    EXPECT_TRUE(ref);
    scene.Destroy(a);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    StepFrames(1);
    // The slot is reused by a new object: the old reference must not see it.
    SceneObject* b = Make("b");
    b->AddComponent<Probe>();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
}

TEST_F(LifecycleTest, SceneLoadKeepsMarkedObjectsAndIsDeferred) {
    // The function builds the new scene's contents. It runs when the load is carried out, not when
    // the scene is registered or requested.
    engine.RegisterScene("Next", [](Scene& s) { s.CreateObject("fresh"); });
    SceneObject* keeper = Make("keeper");
    scene.KeepAcrossLoads(keeper);
    Make("doomed");
    engine.LoadScene("Next");
    EXPECT_NE(scene.FindByName("doomed"), nullptr) << "the load waits for the next frame";
    StepFrames(1);
    EXPECT_EQ(scene.FindByName("doomed"), nullptr);
    EXPECT_NE(scene.FindByName("keeper"), nullptr);
    EXPECT_NE(scene.FindByName("fresh"), nullptr);
    EXPECT_EQ(engine.SceneName(), "Next");
}

TEST_F(LifecycleTest, FindingComponents) {
    SceneObject* root = Make("root");
    SceneObject* mid = Make("mid", root);
    SceneObject* leaf = Make("leaf", mid);
    auto* leafProbe = leaf->AddComponent<Probe>();
    auto* rootHolder = root->AddComponent<Holder>();
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), leafProbe);
    EXPECT_EQ(leaf->GetComponentInParent<Holder>(), rootHolder);
    EXPECT_EQ(scene.FindFirst<Probe>(), leafProbe);
    EXPECT_EQ(scene.FindByPath("root/mid/leaf"), leaf);
    // The leaf stays switched on itself, but its parent now makes it inactive in the hierarchy.
    // Lookups then pass over it unless the argument asks for inactive objects too.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), leafProbe);
    EXPECT_EQ(scene.FindFirst<Probe>(), nullptr);
}

TEST_F(LifecycleTest, WorldPoseFollowsParents) {
    SceneObject* parent = Make("parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    SceneObject* child = Make("child", parent);
    child->GetTransform().SetLocalPosition({0, 0, 1});
    // The parent's scale, rotation and position apply in that order: (0, 0, 1) doubles to (0, 0,
    // 2), the quarter turn about y takes it to (2, 0, 0), and the parent's position gives (12, 0,
    // 0).
    const Vector3 p = child->GetTransform().Position();
    EXPECT_NEAR(p.x, 12, 1e-5f);
    EXPECT_NEAR(p.z, 0, 1e-5f);
    // Leaving the parent keeps the world pose, so what was inherited moves into the child's own
    // values: its local scale becomes 2 and its turn about y 90 degrees.
    child->GetTransform().SetParent(nullptr);
    const Vector3 kept = child->GetTransform().Position();
    EXPECT_NEAR(kept.x, 12, 1e-5f);
    EXPECT_NEAR(child->GetTransform().LocalScale().x, 2, 1e-5f);
    EXPECT_NEAR(child->GetTransform().EulerAngles().y, 90, 1e-3f);
}

} // namespace
} // namespace vexa
