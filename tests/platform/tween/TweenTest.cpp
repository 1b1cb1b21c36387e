#include "platform/scene/Engine.h"
#include "platform/tween/Ease.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};
class EaseAt : public ::testing::TestWithParam<EaseCase> {};
TEST_P(EaseAt, KnownPoints) {
    const auto& c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
}

std::string EaseName(const ::testing::TestParamInfo<EaseCase>& row) {
    static const char* const kEases[] = {"Linear",  "InQuad",   "OutQuad",    "InOutQuad",
                                         "InCubic", "OutCubic", "InOutCubic", "OutBounce"};
    return kEases[static_cast<int>(row.param.ease)] + ("At" + test::NumberName(row.param.t));
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseAt,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{Ease::InCubic, 0.5f, 0.125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{Ease::InOutCubic, 0.25f, 0.0625f}, EaseCase{Ease::InOutCubic, 0.75f, 0.9375f},
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::OutBounce, 1.0f, 1.0f},
                      EaseCase{Ease::OutBounce, 0.0f, 0.0f}),
    EaseName);

class TweenTest : public test::TestScene {
protected:
    Tweens& tweens = engine.GetTweens();
};

TEST_F(TweenTest, ValueReachesItsEndOnTime) {
    float value = 0;
    bool done = false;
    tweens.Value(0, 10, 1.0f, [&](float v) { value = v; }).OnComplete([&] { done = true; });
    StepSeconds(0.5);
    // The tolerance allows for whole frames: at 60 per second, one frame moves the value by 10 /
    // 60, about 0.17.
    EXPECT_NEAR(value, 5, 0.2f);
    EXPECT_FALSE(done);
    // The total of 1.02 s passes the end by a little over one frame, and the value must land on
    // exactly 10, not beyond.
    StepSeconds(0.52);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, ChainOfFourDoesNotDrift) {
    std::vector<double> endTimes;
    // Each link lasts 0.25 s and starts the next from its completion.
    std::function<void(int)> link = [&](int n) {
        tweens.Value(0, 1, 0.25f, [](float) {}).OnComplete([&, n] {
            endTimes.push_back(engine.Clock().time);
            if (n < 3) link(n + 1);
        });
    };
    link(0);
    StepSeconds(1.05);
    ASSERT_EQ(endTimes.size(), 4u);
    // Each link ends in the very frame its end time falls on (15 frames of 1/60 s each), though
    // the clock's sums of frame times read a hair short of it; links inherit end times, so the
    // fourth ends at 1 s exactly, not a frame per link later.
    for (std::size_t i = 0; i < endTimes.size(); ++i)
        EXPECT_NEAR(endTimes[i], 0.25 * static_cast<double>(i + 1), 1e-9) << i;
}

// Makes a delayed call from its first update, as game code does, and notes the frames.
class DelayedCaller : public Behaviour {
public:
    float delay = 1;
    std::uint64_t madeAt = 0, calledAt = 0;
    void Update() override {
        if (madeAt) return;
        madeAt = GetEngine().Clock().frameCount;
        GetEngine().GetTweens().DelayedCall(delay, [this] { calledAt = GetEngine().Clock().frameCount; });
    }
};

// A call made during a frame counts from that frame: a second is sixty frames, not fifty-nine
// (counted from the tween pass of the frame before) and not sixty-one (the clock's rounding).
TEST_F(TweenTest, ADelayedCallMadeDuringAFrameRunsWhenItsTimeHasPassed) {
    StepFrames(5);
    auto* caller = Make("caller")->AddComponent<DelayedCaller>();
    StepFrames(70);
    ASSERT_GT(caller->madeAt, 0u);
    EXPECT_EQ(caller->calledAt - caller->madeAt, 60u);
}

TEST_F(TweenTest, CancellingAnObjectsTweensLeavesItsChildrens) {
    SceneObject* parent = Make("parent");
    SceneObject* child = Make("child", parent);
    int parentCalls = 0, childCalls = 0, freeCalls = 0;
    tweens.Value(0, 1, 1.0f, [&](float) { ++parentCalls; }).BindTo(parent->Id());
    tweens.DelayedCall(0.5f, [&] { ++parentCalls; }).BindTo(parent->Id());
    tweens.Value(0, 1, 1.0f, [&](float) { ++childCalls; }).BindTo(child->Id());
    tweens.DelayedCall(0.5f, [&] { ++freeCalls; });
    StepFrames(1);
    tweens.CancelBoundTo(parent->Id());
    // Both of the parent's tweens share this counter, so an unchanged value also proves that the
    // delayed call due at 0.5 s was cancelled.
    const int parentBefore = parentCalls;
    StepSeconds(1.1);
    EXPECT_EQ(parentCalls, parentBefore);
    // About 60 frames pass in a second, so 30 is a loose bound that does not depend on exact frame
    // counts.
    EXPECT_GT(childCalls, 30);
    EXPECT_EQ(freeCalls, 1);
}

TEST_F(TweenTest, CompletionThatDestroysItsOwnTarget) {
    SceneObject* target = Make("target");
    Ref<SceneObject> ref = target;
    bool secondRan = false;
    tweens.Value(0, 1, 0.1f, [](float) {}).BindTo(target->Id()).OnComplete([&] {
        scene.Destroy(ref.Get());
        tweens.CancelBoundTo(target->Id()); // cancelling itself from its own completion is harmless
    });
    // Due at 0.2 s, after the completion at 0.1 s has destroyed the target, so it must never run.
    tweens.DelayedCall(0.2f, [&] { secondRan = true; }).BindTo(target->Id());
    StepSeconds(0.5);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(secondRan) << "a destroyed object's tweens end with it";
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensOnly) {
    float scaled = 0, real = 0;
    tweens.Value(0, 1, 0.5f, [&](float v) { scaled = v; });
    tweens.Value(0, 1, 0.5f, [&](float v) { real = v; }).SetIgnoreTimeScale();
    // The scale changes after both tweens were created, so it has to be applied while they run and
    // not fixed at creation.
    engine.SetTimeScale(0);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(real, 1);
}

TEST_F(TweenTest, DelayedStartReadsTheValueWhenTheDelayEnds) {
    float position = 0;
    float from = -1;
    tweens
        .Create(
            0.5f, [&](float t) { position = from + (10 - from) * t; }, [&] { from = position; })
        .SetDelay(0.5f);
    position = 4; // moved by someone else during the delay
    StepSeconds(0.51);
    EXPECT_FLOAT_EQ(from, 4);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(position, 10);
}

} // namespace
} // namespace vexa
