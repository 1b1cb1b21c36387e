/*
 * Runs coroutine routines on an engine whose frames are stepped by hand and checks in which frame
 * each kind of wait lets them go on. Runner's routines append to one shared log; a test starts
 * them, steps frames and compares the log in order, so a missing, early or surplus resumption
 * shows up. Starting a routine already runs it to its first wait, which is why entries can appear
 * before a frame is stepped. Frames last 1/60 s, and the numbers expected of timed and physics
 * waits rest on that.
 */
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"
#include "tests/support/TestScene.h"

#include <gmock/gmock.h>

namespace vexa {
namespace {

using ::testing::ElementsAre;

// A component whose routines write what they do into `events`.
class Runner : public Behaviour {
public:
    // Shared by the routines of this component, so the order of entries also tells in which order
    // they were resumed.
    std::vector<std::string> events;

    // The name is taken by value because the coroutine outlives the call that made it; a reference
    // could dangle after the first wait. The "done" entry comes one frame after the last tick, so
    // two ticks need two frames after the start.
    Routine Ticker(std::string name, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            events.push_back(name + std::to_string(i));
            co_await NextFrame();
        }
        events.push_back(name + " done");
    }
    Routine AfterSeconds(double seconds) {
        co_await WaitSeconds(seconds);
        events.push_back("waited");
    }
    Routine AfterRealSeconds(double seconds) {
        co_await WaitRealSeconds(seconds);
        events.push_back("real waited");
    }
    Routine Waits(std::vector<double> seconds) {
        for (double s : seconds) co_await WaitSeconds(s);
        events.push_back("waited");
    }
    Routine Stopper(std::string victim) {
        co_await NextFrame();
        StopRoutine(victim);
        events.push_back("stopped " + victim);
    }
    // Must be started under the name "self", or the stop finds nothing. It asks for the stop while
    // it is itself running, so the wait that follows must never resume.
    Routine StopsItself() {
        events.push_back("before");
        StopRoutine("self");
        co_await NextFrame();
        events.push_back("after (must not happen)");
    }
    Routine Child(int value) {
        co_await NextFrame();
        events.push_back("child " + std::to_string(value));
    }
    // Each child waits one frame of its own, and the parent goes on only when that child has
    // finished.
    Routine Parent() {
        events.push_back("parent begins");
        co_await Child(1);
        co_await Child(2);
        events.push_back("parent ends");
    }
    // The lambda copies the pointer, not the value, so a later write by the test is seen. The flag
    // must live as long as the routine waits on it.
    Routine UntilFlag(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        events.push_back("flag seen");
    }
    Routine PhysicsAndEnd() {
        co_await NextPhysicsStep();
        events.push_back("physics");
        co_await EndOfFrame();
        events.push_back("end of frame");
    }
};

class RoutineTest : public test::TestScene {
protected:
    Runner* runner = Make("runner")->AddComponent<Runner>();
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
    runner->StartRoutine("tick", runner->Ticker("t", 2));
    EXPECT_THAT(runner->events, ElementsAre("t0"));
    StepFrames(1);
    EXPECT_THAT(runner->events, ElementsAre("t0", "t1"));
    StepFrames(1);
    EXPECT_THAT(runner->events, ElementsAre("t0", "t1", "t done"));
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

// Two routines share a name here, and one stop must end both. The third has logged c0 at its start
// and c1 in the first frame, so after the clear only c2 and its end remain.
TEST_F(RoutineTest, StopByNameStopsEveryRoutineOfThatName) {
    runner->StartRoutine("tick", runner->Ticker("a", 100));
    runner->StartRoutine("tick", runner->Ticker("b", 100));
    runner->StartRoutine("other", runner->Ticker("c", 3));
    StepFrames(1);
    runner->StopRoutine("tick");
    EXPECT_FALSE(runner->IsRoutineRunning("tick"));
    runner->events.clear();
    StepFrames(4);
    EXPECT_THAT(runner->events, ElementsAre("c2", "c done"));
}

// The victim was started first and so resumes first in frame 1: it logs v1 before the stopper ends
// it. Nothing may follow in the two frames after that.
TEST_F(RoutineTest, StoppedFromInsideAnotherRoutineAndByItself) {
    runner->StartRoutine("victim", runner->Ticker("v", 100));
    runner->StartRoutine("stopper", runner->Stopper("victim"));
    runner->StartRoutine("self", runner->StopsItself());
    StepFrames(3);
    EXPECT_THAT(runner->events, ElementsAre("v0", "before", "v1", "stopped victim"));
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

// At scale zero two seconds pass for the real wait only. Back at scale one, 0.45 s is still short
// of the 0.5 s wait and a further 0.1 s takes it past, which shows that none of the frozen time
// was counted.
TEST_F(RoutineTest, SecondsWaitStandsStillAtTimeScaleZero) {
    runner->StartRoutine("wait", runner->AfterSeconds(0.5));
    runner->StartRoutine("real", runner->AfterRealSeconds(0.5));
    engine.SetTimeScale(0);
    StepSeconds(2);
    EXPECT_THAT(runner->events, ElementsAre("real waited"));
    engine.SetTimeScale(1);
    StepSeconds(0.45);
    EXPECT_THAT(runner->events, ElementsAre("real waited"));
    StepSeconds(0.1);
    EXPECT_THAT(runner->events, ElementsAre("real waited", "waited"));
}

// Waits end in the frame their time falls on, though the clock's sums of 1/60 s steps read a hair
// short of it, and a wait that follows another starts when that one was due, so a chain of waits
// lasts what its waits add up to (the short ones still take a frame each).
struct WaitsCase {
    const char* name;
    std::vector<double> seconds;
    int frames;
};
class RoutineWaits : public RoutineTest, public ::testing::WithParamInterface<WaitsCase> {};

// The log stays empty until the whole chain is over, so the loop counts the frames it took. The
// limit of 1000 ends the loop if a wait never does.
TEST_P(RoutineWaits, EndToTheFrame) {
    runner->StartRoutine("waits", runner->Waits(GetParam().seconds));
    int frames = 0;
    while (runner->events.empty() && frames < 1000) {
        StepFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, GetParam().frames);
}

// Thirty waits of 0, 0.01, 0.02 up to 0.29 s. They add up to 435 * 0.01 = 4.35 s, which is 261
// frames at 60 per second, although the first ones are shorter than a frame.
std::vector<double> SlowingSteps() {
    std::vector<double> steps;
    for (int i = 0; i < 30; ++i) steps.push_back(static_cast<double>(i) * static_cast<double>(0.01f));
    return steps;
}

// As a double, 0.2f is slightly more than 0.2, so fifteen of them fall due a few
// hundred-millionths of a second after frame 180 and must still end in it.
INSTANTIATE_TEST_SUITE_P(
    Chains, RoutineWaits,
    ::testing::Values(WaitsCase{"OneSecond", {1.0}, 60},
                      WaitsCase{"FloatFifths", std::vector<double>(15, static_cast<double>(0.2f)), 180},
                      WaitsCase{"SlowingSteps", SlowingSteps(), 261}, WaitsCase{"ZeroTakesAFrame", {0.0, 0.0}, 2}),
    [](const ::testing::TestParamInfo<WaitsCase>& c) { return std::string(c.param.name); });

TEST_F(RoutineTest, AwaitingAChildRunsItInline) {
    runner->StartRoutine("parent", runner->Parent());
    StepFrames(3);
    EXPECT_THAT(runner->events, ElementsAre("parent begins", "child 1", "child 2", "parent ends"));
}

TEST_F(RoutineTest, StoppingAParentDestroysItsChild) {
    runner->StartRoutine("parent", runner->Parent());
    // Counted while the parent is suspended inside its first child, when the frames of both
    // coroutines are alive.
    const std::size_t liveBefore = BlockPool::LiveBlocks();
    runner->StopRoutine("parent");
    EXPECT_LT(BlockPool::LiveBlocks(), liveBefore) << "both frames go back to the pool";
    StepFrames(3);
    EXPECT_THAT(runner->events, ElementsAre("parent begins"));
}

TEST_F(RoutineTest, ConditionPhysicsStepAndEndOfFrameWaits) {
    bool flag = false;
    runner->StartRoutine("until", runner->UntilFlag(&flag));
    runner->StartRoutine("phys", runner->PhysicsAndEnd());
    StepFrames(1); // 0.0167 s: no physics step yet
    EXPECT_TRUE(runner->events.empty());
    StepFrames(1); // first physics step, then the end of the same frame
    EXPECT_THAT(runner->events, ElementsAre("physics", "end of frame"));
    flag = true;
    StepFrames(1);
    EXPECT_THAT(runner->events, ElementsAre("physics", "end of frame", "flag seen"));
}

// Both ways of ending routines work at once, with no frame stepped. That also keeps the runner
// usable after Destroy, since the object itself is only removed at the end of a frame.
TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectEndsItsRoutines) {
    runner->StartRoutine("tick", runner->Ticker("t", 100));
    runner->Object().SetActive(false);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
    runner->Object().SetActive(true);
    runner->StartRoutine("tick", runner->Ticker("u", 100));
    scene.Destroy(&runner->Object());
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
    const RoutineId none = runner->StartRoutine("tick", runner->Ticker("w", 1));
    EXPECT_FALSE(none) << "an inactive or destroyed object starts no routine";
}

TEST_F(RoutineTest, WaitForAnotherRoutine) {
    struct Waiter {
        // What the coroutine needs comes in as parameters, which are copied into its frame;
        // captures would stay behind in a lambda object that may be gone when it resumes.
        static Routine Run(Runner* r, RoutineId other) {
            co_await WaitRoutine(other);
            r->events.push_back("other finished");
        }
    };
    const RoutineId ticker = runner->StartRoutine("tick", runner->Ticker("t", 2));
    runner->StartRoutine("wait", Waiter::Run(runner, ticker));
    StepFrames(4);
    EXPECT_THAT(runner->events, ElementsAre("t0", "t1", "t done", "other finished"));
}

} // namespace
} // namespace vexa
