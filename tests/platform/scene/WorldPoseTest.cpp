// World poses are kept between reads. Whatever changes up the chain (a local value, a world set,
// a new parent), the next read must give the very bits a walk up the chain gives, and the world
// version must tell every transform below the change, and only those, that it moved.
#include "platform/core/Random.h"
#include "tests/support/TestScene.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// A world point in the transform's own frame, from the root down, with glm's operations.
Vector3 WalkBack(const Transform& t, Vector3 world) {
    const Vector3 inParent = t.Parent() ? WalkBack(*t.Parent(), world) : world;
    const Vector3 unrotated = glm::inverse(t.LocalRotation()) * (inParent - t.LocalPosition());
    const Vector3 s = t.LocalScale();
    return {s.x != 0 ? unrotated.x / s.x : 0.0f, s.y != 0 ? unrotated.y / s.y : 0.0f,
            s.z != 0 ? unrotated.z / s.z : 0.0f};
}

// Same bits, float by float (the values are all floats).
template <typename V>
bool SameBits(const V& a, const V& b) {
    static_assert(sizeof(V) % sizeof(float) == 0);
    std::array<std::uint32_t, sizeof(V) / sizeof(float)> bitsA{};
    std::array<std::uint32_t, sizeof(V) / sizeof(float)> bitsB{};
    std::memcpy(bitsA.data(), &a, sizeof(V));
    std::memcpy(bitsB.data(), &b, sizeof(V));
    return bitsA == bitsB;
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

TEST_F(WorldPoseTest, AMoveKeepsTheTurnsBelowUntilATurnUpTheChainDropsThem) {
    // A new position keeps the world rotations and scales below it; a later turn, scale or parent
    // change with nothing read in between must still reach them.
    using Change = std::function<void(WorldPoseTest&)>;
    const std::vector<std::pair<const char*, Change>> second = {
        {"arm turned",
         [](auto& s) {
             s.arm->SetLocalEulerAngles({0, 0, 30});
         }},
        {"root scaled",
         [](auto& s) {
             s.root->SetLocalScale({1, 2, 3});
         }},
        {"hand turned in the world",
         [](auto& s) {
             s.hand->SetEulerAngles({20, 0, 0});
         }},
        {"hand under another root", [](auto& s) { s.hand->SetParent(s.other); }},
        {"finger moved too",
         [](auto& s) {
             s.finger->SetLocalPosition({1, 1, 1});
         }},
    };
    for (int level = 0; level < 3; ++level) {
        for (const auto& [what, change] : second) {
            SCOPED_TRACE(std::string(what) + " after a move at depth " + std::to_string(level));
            SetUp();
            Transform* moved = std::array{root, arm, hand}[static_cast<std::size_t>(level)];
            for (Transform* t : {root, arm, hand, finger, other}) ExpectWalked(*t);
            moved->SetLocalPosition({0.25f, -1, 2});
            ExpectWalked(*hand); // some read between, some not
            moved->SetPosition({3, 0, 0});
            change(*this);
            for (Transform* t : {finger, hand, arm, root, other}) ExpectWalked(*t);
        }
    }
}

// Deep chains of odd local values (negative, zero and tiny scales, turns that are not unit length,
// far and near offsets): a point through the chain and back, and a world position, are the bits
// of glm's own operations one parent at a time, whichever way the engine works them out.
TEST_F(WorldPoseTest, PointsThroughDeepOddChainsAreTheBitsOfTheWalk) {
    Random random(7);
    auto odd = [&](float scale) {
        return Vector3{random.Range(-scale, scale), random.Range(-scale, scale), random.Range(-scale, scale)};
    };
    for (int chain = 0; chain < 40; ++chain) {
        Transform* t = nullptr;
        for (int depth = 0; depth < (chain % 8 == 0 ? 36 : 12); ++depth) {
            t = &Make("link", t ? &t->Object() : nullptr)->GetTransform();
            t->SetLocalPosition(depth % 5 == 4 ? odd(1e5f) : odd(2.0f));
            t->SetLocalRotation(Quaternion(random.Range(-1.0f, 1.0f), odd(1.2f)));
            const Vector3 scales[] = {{1, 1, 1}, odd(3.0f), {-1, 2, 0.5f}, {0, 1, 1}, {1e-20f, 1, 1e20f}};
            t->SetLocalScale(scales[random.Range(0, 5)]);
            const Vector3 point = odd(10.0f);
            Vector3 walked = point;
            for (const Transform* up = t; up; up = up->Parent()) {
                walked = up->LocalPosition() + up->LocalRotation() * (up->LocalScale() * walked);
            }
            ASSERT_TRUE(SameBits(t->TransformPoint(point), walked)) << chain << " " << depth;
            ASSERT_TRUE(SameBits(t->Position(), WalkPosition(*t))) << chain << " " << depth;
            ASSERT_TRUE(SameBits(t->InverseTransformPoint(point), WalkBack(*t, point))) << chain << " " << depth;
        }
    }
}

} // namespace
} // namespace vexa
