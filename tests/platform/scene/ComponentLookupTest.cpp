// Finding components by their own class or a base class. The scene remembers, per pair of types,
// whether one is the other; the answers must stay right whichever pair is asked about first.
#include "platform/scene/Engine.h"
#include "tests/support/TestScene.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vexa {
namespace {

class Shape : public Behaviour {};
class Round : public Shape {};
class Ball final : public Round {};
class Crate : public Shape {};

class ComponentLookupTest : public test::TestScene {};

TEST_F(ComponentLookupTest, BaseAndDerivedClassesMatchWhateverIsAskedFirst) {
    SceneObject* root = Make("root");
    auto* crate = Make("crate", root)->AddComponent<Crate>();
    auto* ball = Make("ball", root)->AddComponent<Ball>();
    auto* round = Make("round", root)->AddComponent<Round>();
    SceneObject* hidden = Make("hidden", root);
    auto* hiddenBall = hidden->AddComponent<Ball>();
    hidden->SetActive(false);

    // Twice over: the second pass answers from what the first one learnt.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // A ball is a round shape; a crate is neither round nor a ball.
        EXPECT_EQ(ball->Object().GetComponent<Round>(), ball);
        EXPECT_EQ(crate->Object().GetComponent<Round>(), nullptr);
        EXPECT_EQ(round->Object().GetComponent<Ball>(), nullptr);
        EXPECT_EQ(crate->Object().GetComponent<Shape>(), crate);
        EXPECT_EQ(scene.FindAll<Shape>(), (std::vector<Shape*>{crate, ball, round}));
        EXPECT_EQ(scene.FindAll<Round>(), (std::vector<Round*>{ball, round}));
        EXPECT_EQ(scene.FindAll<Ball>(true), (std::vector<Ball*>{ball, hiddenBall}));
        EXPECT_EQ(root->GetComponentInChildren<Crate>(), crate);
    }

    // The reusable form empties the caller's list before filling it.
    std::vector<Ball*> found{hiddenBall, hiddenBall, hiddenBall};
    scene.FindAll(found);
    EXPECT_EQ(found, (std::vector<Ball*>{ball}));
    Destroy(&ball->Object());
    scene.FindAll(found);
    EXPECT_TRUE(found.empty());
}

// The kept lists answer what a walk answers (as sets: their order is that of attaching).
TEST_F(ComponentLookupTest, ListedLookupFindsWhatTheWalkFinds) {
    auto sorted = [](std::vector<Round*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    auto expectSame = [&](const char* when) {
        SCOPED_TRACE(when);
        std::vector<Round*> listed;
        scene.FindAllListed(listed);
        EXPECT_EQ(sorted(listed), sorted(scene.FindAll<Round>()));
    };
    SceneObject* root = Make("root");
    Make("crate", root)->AddComponent<Crate>();
    Make("ball", root)->AddComponent<Ball>();
    SceneObject* hidden = Make("hidden", root);
    hidden->AddComponent<Round>();
    hidden->SetActive(false);
    SceneObject* kind = scene.CreateTemplate("kind");
    kind->AddComponent<Ball>();
    expectSame("first call");

    SceneObject* late = Make("late", root);
    late->AddComponent<Round>();
    scene.Instantiate(*kind, root);
    expectSame("after more were added");
    hidden->SetActive(true);
    expectSame("after one became active");
    Destroy(late);
    expectSame("destroyed, before the end of the frame");
    StepFrames(1);
    expectSame("after the end of the frame");
    std::vector<Round*> listed;
    scene.FindAllListed(listed);
    EXPECT_EQ(listed.size(), 3u); // ball, hidden's round, the copy's ball
}

} // namespace
} // namespace vexa
