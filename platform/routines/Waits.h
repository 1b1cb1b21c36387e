#pragma once

#include "platform/routines/RoutineScheduler.h"

#include <coroutine>
#include <type_traits>

namespace vexa {

// The waits a routine can `co_await`. Each awaiter is a non-aggregate class (g++ 12 destroys
// aggregate awaiters created in a co_await operand twice).

// Resumes in the next frame, after the per-frame updates.
class NextFrame {
public:
    NextFrame() noexcept {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::Active().ParkNextFrame(h); }
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of game clock have passed (stands still while the time scale is 0).
class WaitSeconds {
public:
    explicit WaitSeconds(double s) noexcept : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::Active().ParkSeconds(h, seconds, false); }
    void await_resume() const noexcept {}

private:
    double seconds;
};

// Resumes once `seconds` of real (unscaled) time have passed: runs while the game is paused.
class WaitRealSeconds {
public:
    explicit WaitRealSeconds(double s) noexcept : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::Active().ParkSeconds(h, seconds, true); }
    void await_resume() const noexcept {}

private:
    double seconds;
};

// Resumes at the next physics step, before the simulation runs.
class NextPhysicsStep {
public:
    NextPhysicsStep() noexcept {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::Active().ParkPhysicsStep(h); }
    void await_resume() const noexcept {}
};

// Resumes after this frame has been rendered.
class EndOfFrame {
public:
    EndOfFrame() noexcept {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::Active().ParkEndOfFrame(h); }
    void await_resume() const noexcept {}
};

// Resumes in the first frame (after the per-frame updates) in which `predicate()` is true; checked
// at once too. The predicate must be trivially destructible: capture pointers or ids only.
template <typename Predicate>
class WaitUntil {
    static_assert(std::is_trivially_destructible_v<Predicate>,
                  "WaitUntil's predicate must be trivially destructible: capture pointers or ids only");

public:
    explicit WaitUntil(Predicate p) noexcept : predicate(p) {}
    bool await_ready() { return predicate(); }
    void await_suspend(std::coroutine_handle<> h) { RoutineScheduler::Active().ParkUntil(h, &Check, this); }
    void await_resume() const noexcept {}

private:
    static bool Check(void* self) { return static_cast<WaitUntil*>(self)->predicate(); }
    Predicate predicate;
};

// Something that finishes later (an HTTP request): a routine can wait for it with WaitFor.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
};

class WaitFor {
public:
    explicit WaitFor(const AsyncOperation& op) noexcept : operation(&op) {}
    bool await_ready() const { return operation->IsDone(); }
    void await_suspend(std::coroutine_handle<> h) { RoutineScheduler::Active().ParkUntil(h, &Check, this); }
    void await_resume() const noexcept {}

private:
    static bool Check(void* self) { return static_cast<WaitFor*>(self)->operation->IsDone(); }
    const AsyncOperation* operation;
};

// Resumes when the routine started as `id` has ended (at once if it already has).
class WaitRoutine {
public:
    explicit WaitRoutine(RoutineId id) noexcept : routine(id) {}
    bool await_ready() const { return !RoutineScheduler::Active().IsRunning(routine); }
    void await_suspend(std::coroutine_handle<> h) { RoutineScheduler::Active().ParkUntil(h, &Check, this); }
    void await_resume() const noexcept {}

private:
    static bool Check(void* self) {
        return !RoutineScheduler::Active().IsRunning(static_cast<WaitRoutine*>(self)->routine);
    }
    RoutineId routine;
};

} // namespace vexa
