// World poses are kept between reads. Whatever changes up the chain (a local value, a world set,
// a new parent), the next read must give the very bits a walk up the chain gives, and the world
// version must tell every transform below the change, and only those, that it moved.
#include "tests/support/TestScene.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace vexa {
namespace {

// The world pose by walking the parent chain with the local values, one parent at a time.
Vector3 WalkPosition(const Transform& t) {
    Vector3 p = t.LocalPosition();
    for (const Transform* up = t.Parent(); up; up = up->Parent()) {
        p = up->LocalPosition() + up->LocalRotation() * (up->LocalScale() * p);
    }
    return p;
}
Quaternion WalkRotation(const Transform& t) {
    return t.Parent() ? WalkRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}
Vector3 WalkScale(const Transform& t) { return t.Parent() ? WalkScale(*t.Parent()) * t.LocalScale() : t.LocalScale(); }
glm::mat4 WalkMatrix(const Transform& t) {
    return t.Parent() ? WalkMatrix(*t.Parent()) * t.LocalMatrix() : t.LocalMatrix();
}

template <typename V>
bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

class WorldPoseTest : public test::TestScene {
protected:
    // root > arm > hand > finger, and a second root to move things under.
    void SetUp() override {
        root = &Make("root")->GetTransform();
        arm = &Make("arm", &root->Object())->GetTransform();
        hand = &Make("hand", &arm->Object())->GetTransform();
        finger = &Make("finger", &hand->Object())->GetTransform();
        other = &Make("other")->GetTransform();
        root->SetLocalPosition({1, 2, 3});
        root->SetLocalEulerAngles({0, 30, 0});
        arm->SetLocalPosition({0.5f, 0, 0});
        arm->SetLocalScale({2, 2, 2});
        hand->SetLocalPosition({0, 0.7f, 0.1f});
        hand->SetLocalEulerAngles({10, 0, 45});
        finger->SetLocalPosition({0.1f, 0.2f, 0.3f});
        other->SetLocalPosition({-4, 0, 1});
        other->SetLocalEulerAngles({0, 0, 90});
        other->SetLocalScale({1, 3, 1});
    }

    void ExpectWalked(const Transform& t) {
        SCOPED_TRACE(t.Object().Name());
        EXPECT_TRUE(SameBits(t.Position(), WalkPosition(t)));
        EXPECT_TRUE(SameBits(t.Rotation(), WalkRotation(t)));
        EXPECT_TRUE(SameBits(t.LossyScale(), WalkScale(t)));
        EXPECT_TRUE(SameBits(t.LocalToWorldMatrix(), WalkMatrix(t)));
    }

public:
    Transform* root = nullptr;
    Transform* arm = nullptr;
    Transform* hand = nullptr;
    Transform* finger = nullptr;
    Transform* other = nullptr;
};

TEST_F(WorldPoseTest, EveryChangeUpTheChainReachesTheKeptPosesBelow) {
    struct Case {
        const char* what;
        std::function<void(WorldPoseTest&)> change;
        std::vector<const char*> moved; // the transforms whose world version must change
    };
    const std::vector<Case> cases = {
        {"root local position",
         [](auto& s) {
             s.root->SetLocalPosition({2, 2, 3});
         },
         {"root", "arm", "hand", "finger"}},
        {"arm local rotation",
         [](auto& s) {
             s.arm->SetLocalEulerAngles({5, 0, 0});
         },
         {"arm", "hand", "finger"}},
        {"arm local scale",
         [](auto& s) {
             s.arm->SetLocalScale({1, 0.5f, 2});
         },
         {"arm", "hand", "finger"}},
        {"hand world position",
         [](auto& s) {
             s.hand->SetPosition({0, 5, 0});
         },
         {"hand", "finger"}},
        {"hand world rotation",
         [](auto& s) {
             s.hand->SetEulerAngles({0, 90, 0});
         },
         {"hand", "finger"}},
        {"hand under another root", [](auto& s) { s.hand->SetParent(s.other); }, {"hand", "finger"}},
        {"hand under another root, locals kept",
         [](auto& s) { s.hand->SetParent(s.other, false); },
         {"hand", "finger"}},
        {"a root under the hand, locals kept", [](auto& s) { s.other->SetParent(s.hand, false); }, {"other"}},
        {"arm to the scene root", [](auto& s) { s.arm->SetParent(nullptr); }, {"arm", "hand", "finger"}},
        {"finger look at",
         [](auto& s) {
             s.finger->LookAt({3, 3, 3});
         },
         {"finger"}},
        {"the same value again", [](auto& s) { s.arm->SetLocalPosition(s.arm->LocalPosition()); }, {}},
        {"other moves",
         [](auto& s) {
             s.other->SetLocalPosition({0, 1, 0});
         },
         {"other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Transform* all[] = {root, arm, hand, finger, other};
        // Read everything first (the kept poses are what a missed change would leave stale), twice
        // on the deeper half so that reads in any order are covered.
        std::uint64_t before[5];
        for (int i = 0; i < 5; ++i) {
            ExpectWalked(*all[i]);
            before[i] = all[i]->WorldVersion();
        }
        ExpectWalked(*finger);
        c.change(*this);
        // A second change before any read must not be lost either.
        root->SetLocalScale(root->LocalScale());
        for (int i = 0; i < 5; ++i) {
            ExpectWalked(*all[i]);
            const bool expectMoved = std::find_if(c.moved.begin(), c.moved.end(), [&](const char* name) {
                                         return all[i]->Object().Name() == name;
                                     }) != c.moved.end();
            EXPECT_EQ(all[i]->WorldVersion() != before[i], expectMoved) << all[i]->Object().Name();
        }
    }
}

TEST_F(WorldPoseTest, ChangesWhileNothingReadsStillReachEveryTransform) {
    // Never read in between: each change finds the subtree unread and must still leave it right.
    const std::uint64_t fingerBefore = finger->WorldVersion();
    ExpectWalked(*finger);
    root->SetLocalPosition({0, 0, 0});
    arm->SetLocalEulerAngles({0, 0, 30});
    hand->SetParent(other);
    hand->SetParent(arm);
    finger->SetLocalScale({3, 1, 1});
    for (Transform* t : {root, arm, hand, finger, other}) ExpectWalked(*t);
    EXPECT_NE(finger->WorldVersion(), fingerBefore);
    // Reading a child first and its parent after.
    const std::uint64_t handVersion = hand->WorldVersion();
    root->SetLocalPosition({7, 0, 0});
    ExpectWalked(*finger);
    ExpectWalked(*hand);
    EXPECT_NE(hand->WorldVersion(), handVersion);
}

} // namespace
} // namespace vexa
