// The transforms an animator drives are found by path once and kept: after any change of names,
// children, parents or destroyed state on the way, they must be the ones a fresh search finds.
#include "platform/render/AnimationTargets.h"
#include "platform/render/AnimationClip.h"
#include "tests/support/TestScene.h"

#include <functional>
#include <gtest/gtest.h>

namespace vexa {
namespace {

// Builds a small tree and a clip whose curves name paths in it, then compares the kept targets
// with a direct search. Two objects are called Hand, so a match by name alone, without its path,
// would show up as an error.
class AnimationTargetsTest : public test::TestScene {
public: // the table's changes reach in through a reference to the fixture
    // root ─ Pelvis ─ Body ─ Hand
    //      │              └ Head
    //      └ Spare ─ Hand
    void SetUp() override {
        root = Make("root");
        pelvis = Make("Pelvis", root);
        body = Make("Body", pelvis);
        hand = Make("Hand", body);
        head = Make("Head", body);
        spare = Make("Spare", root);
        spareHand = Make("Hand", spare);
        clip = std::make_shared<AnimationClip>();
        // The mix covers nested paths, the empty path that stands for the root, a path with no
        // object behind it, and a parent listed after its own descendants.
        for (const char* path : {"Pelvis/Body/Hand", "", "Pelvis/Body/Head", "Pelvis/Gone", "Spare/Hand", "Pelvis"}) {
            // The curves have no keys, since only their paths matter to the search.
            clip->curves.push_back(TransformCurve{path, {}, {}, {}, {}});
        }
    }
    // Entry i of the kept list belongs to curve i. The expected value comes from a new Find on
    // each call, so the helper can run before and after a change of the tree and needs no table of
    // expected objects.
    void ExpectAsFound(AnimationTargets& targets) {
        const std::vector<Transform*>& kept = targets.For(clip, root->GetTransform());
        // Must stop the helper on a mismatch, because the loop indexes the curves by positions in
        // the kept list.
        ASSERT_EQ(kept.size(), clip->curves.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const std::string& path = clip->curves[i].path;
            SCOPED_TRACE(path);
            // The empty path is answered here without Find, as it means the root itself.
            EXPECT_EQ(kept[i], path.empty() ? &root->GetTransform() : root->GetTransform().Find(path));
        }
    }
    using TestScene::Make;
    using TestScene::scene;
    SceneObject *root = nullptr, *pelvis = nullptr, *body = nullptr, *hand = nullptr, *head = nullptr;
    SceneObject *spare = nullptr, *spareHand = nullptr;
    std::shared_ptr<AnimationClip> clip;
};

TEST_F(AnimationTargetsTest, KeptTargetsAreWhatASearchFindsAfterEachChange) {
    using Step = std::function<void(AnimationTargetsTest&)>;
    const Step none = [](AnimationTargetsTest&) {};
    // `before` runs ahead of the first search, `change` between that and the second.
    struct Case {
        const char* name;
        Step before;
        Step change;
    };
    // Leaves Body with two children named Hand, the moved one first, and takes the only Hand away
    // from Spare, so two of the clip's paths change at once.
    const Step handAheadInBody = [](AnimationTargetsTest& t) {
        t.spareHand->GetTransform().SetParent(&t.body->GetTransform());
        t.spareHand->GetTransform().SetSiblingIndex(0);
    };
    const std::vector<Case> cases = {
        {"nothing", none, none},
        {"target renamed", none, [](auto& t) { t.hand->SetName("Fist"); }},
        {"sibling ahead renamed to the target's name", none,
         [](auto& t) {
             // Head is moved ahead of Hand before it takes that name, so the search meets it
             // first. The path that ends in Head loses its target in the same step.
             t.head->GetTransform().SetSiblingIndex(0);
             t.head->SetName("Hand");
         }},
        {"sibling ahead renamed, order unchanged", [](auto& t) { t.head->GetTransform().SetSiblingIndex(0); },
         [](auto& t) { t.head->SetName("Hand"); }},
        {"a missing child turns up", none, [](auto& t) { t.Make("Gone", t.pelvis); }},
        {"a missing child is named into being",
         [](auto& t) { t.spare->GetTransform().SetParent(&t.pelvis->GetTransform()); },
         [](auto& t) { t.spare->SetName("Gone"); }},
        {"target destroyed, not yet flushed", none, [](auto& t) { t.scene.Destroy(t.hand); }},
        {"target destroyed and flushed", none,
         [](auto& t) {
             // Destroy alone is the case above; the flush after it covers the state once the scene
             // has processed the destruction.
             t.scene.Destroy(t.hand);
             t.scene.FlushDestroyed();
         }},
        {"a link on the way destroyed and flushed", none,
         [](auto& t) {
             // Body lies on the way to both Hand and Head, so both of those targets are affected
             // though neither was destroyed directly.
             t.scene.Destroy(t.body);
             t.scene.FlushDestroyed();
         }},
        {"a same-named child moved ahead of the target", none, handAheadInBody},
        {"the first of two same-named children destroyed", handAheadInBody,
         [](auto& t) { t.scene.Destroy(t.spareHand); }},
        {"target moved to another parent", none,
         [](auto& t) { t.hand->GetTransform().SetParent(&t.spare->GetTransform()); }},
        {"a new same-named link put first", none,
         [](auto& t) { t.Make("Body", t.pelvis)->GetTransform().SetSiblingIndex(0); }},
        {"link renamed", none, [](auto& t) { t.pelvis->SetName("Hips"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already called this once. Calling it again gives each case a new
        // tree and clip, so changes from the case before don't carry over.
        SetUp();
        c.before(*this);
        AnimationTargets targets;
        // This first search fills the kept list; without it the second would have nothing outdated
        // to correct.
        ExpectAsFound(targets);
        c.change(*this);
        // Clip and root are the same as before, so only the change in the tree can tell the
        // targets to search again.
        ExpectAsFound(targets);
    }
}

TEST_F(AnimationTargetsTest, AnotherClipOrRootIsSearchedAfresh) {
    AnimationTargets targets;
    ExpectAsFound(targets);
    auto other = std::make_shared<AnimationClip>();
    other->curves.push_back(TransformCurve{"Hand", {}, {}, {}, {}});
    // The path "Hand" is looked up from Body here and from Spare below, with the same clip. The
    // results differ, so a kept list is valid only for the pair of clip and root.
    const std::vector<Transform*>& fromBody = targets.For(other, body->GetTransform());
    ASSERT_EQ(fromBody.size(), 1u);
    // Checked before For is called again on the same object, which may refill the list this
    // reference points to.
    EXPECT_EQ(fromBody[0], &hand->GetTransform());
    EXPECT_EQ(targets.For(other, spare->GetTransform())[0], &spareHand->GetTransform());
}

} // namespace
} // namespace vexa
