/*
 * Checks that the object pool reuses a despawned instance, keeps it alive until a delayed despawn
 * is due, and empties on a scene load. The two spawning tests use one inactive-or-active source
 * template whose component counts its callbacks, so the counters show what reuse does and does not
 * run again. The last test hands the pool an object it did not spawn.
 */
#include "platform/scene/Engine.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// A pooled thing that resets its state whenever it is (re)enabled.
class Shot : public Behaviour {
public:
    Vector3 dir{0, 0, 0};
    int enables = 0;
    int awakes = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override {
        ++enables;
        dir = {0, 0, 1};
    }
};

class ObjectPoolTest : public test::TestScene {
protected:
    // The base class builds the scene before this initializer runs, so the template can be created
    // here; its component follows in SetUp.
    SceneObject* source = scene.CreateTemplate("Bullet");
    void SetUp() override { source->AddComponent<Shot>(); }
};

TEST_F(ObjectPoolTest, ReuseResetsStateThroughTheEnabledCallback) {
    ObjectPool& pool = engine.Pool();
    SceneObject* first = pool.Spawn(*source, {1, 0, 0});
    auto* shot = first->GetComponent<Shot>();
    // This dirty value gives reuse something to undo: OnEnable must put back (0, 0, 1).
    shot->dir = {5, 5, 5};
    pool.Despawn(first);
    EXPECT_FALSE(first->IsActiveSelf());
    EXPECT_EQ(pool.KeptCount(), 1u);

    SceneObject* second = pool.Spawn(*source, {2, 0, 0});
    EXPECT_EQ(second, first) << "the kept instance is reused";
    EXPECT_EQ(shot->dir, (Vector3{0, 0, 1}));
    EXPECT_EQ(shot->awakes, 1);
    // The first spawn and the reuse each enable the object, giving 2, while Awake ran once.
    EXPECT_EQ(shot->enables, 2);
    EXPECT_FLOAT_EQ(second->GetTransform().Position().x, 2);

    SceneObject* third = pool.Spawn(*source, {3, 0, 0});
    EXPECT_NE(third, first) << "a spawned instance is never handed out twice";
}

TEST_F(ObjectPoolTest, DelayedDespawnAndSceneLoadEmptiesThePool) {
    ObjectPool& pool = engine.Pool();
    SceneObject* object = pool.Spawn(*source, {});
    pool.Despawn(object, 0.5f);
    StepSeconds(0.4);
    EXPECT_TRUE(object->IsActiveSelf());
    // The despawn is due at 0.5 s: 0.4 s is before it, and 0.4 + 0.2 = 0.6 s is past it.
    StepSeconds(0.2);
    EXPECT_FALSE(object->IsActiveSelf());

    engine.RegisterScene("Empty", [](Scene&) {});
    engine.LoadScene("Empty");
    StepFrames(1);
    EXPECT_EQ(pool.KeptCount(), 0u);
    SceneObject* fresh = pool.Spawn(*source, {});
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetComponent<Shot>()->awakes, 1);
}

TEST_F(ObjectPoolTest, DespawningSomethingThePoolDidNotMakeDestroysIt) {
    SceneObject* stranger = Make("stranger");
    Ref<SceneObject> ref = stranger;
    engine.Pool().Despawn(stranger);
    EXPECT_FALSE(ref);
}

} // namespace
} // namespace vexa
