/*
 * Runs coroutines as tasks in a slot table. A task runs until it awaits a wait, whose Park
 * function stores the handle to resume and queues the task for one of three passes; that pass
 * later hands it back to Resume, which frees it once its outermost coroutine is done. The
 * `executing` stack tells the Park functions which task is waiting. SetClock and SetPhysicsStep
 * must advance before the passes, since readiness is judged against those values. Queue entries
 * are handles that are checked when reached, so stopping a task leaves the queues untouched.
 */
#include "platform/routines/RoutineScheduler.h"

#include "platform/core/Assert.h"
#include "platform/core/ClockTolerance.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <utility>

namespace vexa {

namespace {
RoutineScheduler* activeScheduler = nullptr;
constexpr std::size_t kMaxNestedStarts = 32;
} // namespace

// Rethrows only to reach the message. Since the exception goes no further, the coroutine moves on
// to its final suspension and counts as done, and a routine awaiting it continues as after a
// normal end.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("a routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::Error("a routine ended with an unknown exception");
    }
}

void Routine::await_resume() const {}

RoutineScheduler::RoutineScheduler() {
    tasks.Reserve(256);
    afterUpdate.reserve(256);
    physics.reserve(64);
    endOfFrame.reserve(64);
    scratch.reserve(256);
    // Start nests no deeper than kMaxNestedStarts, so nested starts fit without the stack growing.
    executing.reserve(kMaxNestedStarts + 1);
    names.reserve(kNameRoom);
    if (!activeScheduler) activeScheduler = this;
}

RoutineScheduler::~RoutineScheduler() {
    // Must come before the pointer is cleared: destroying frames runs destructors, which may still
    // ask for the active scheduler.
    StopEverything();
    if (activeScheduler == this) activeScheduler = nullptr;
}

RoutineScheduler& RoutineScheduler::Active() {
    VEXA_ASSERT(activeScheduler, "a routine waited with no scheduler running");
    return *activeScheduler;
}
bool RoutineScheduler::HasActive() { return activeScheduler != nullptr; }
void RoutineScheduler::MakeActive() { activeScheduler = this; }

namespace {
template <typename Names>
auto NameAt(Names& names, std::string_view name) {
    // Relies on `names` being sorted by text, and gives the insertion point when the name is
    // absent. A template so that it serves both the const and the mutable list.
    return std::lower_bound(names.begin(), names.end(), name,
                            [](const auto& entry, std::string_view text) { return entry.text < text; });
}
} // namespace

int RoutineScheduler::InternName(std::string_view name) {
    const auto at = NameAt(names, name);
    if (at != names.end() && at->text == name) return at->id;
    // The id is the count before insertion, not the position, so it stays valid as entries shift:
    // "Fade" gets 0, then "Blink" is placed in front of it with id 1.
    const int id = static_cast<int>(names.size());
    names.insert(at, Name{std::string(name), id});
    return id;
}

int RoutineScheduler::FindName(std::string_view name) const {
    const auto at = NameAt(names, name);
    return at != names.end() && at->text == name ? at->id : -1;
}

RoutineId RoutineScheduler::Start(const void* owner, std::string_view name, Routine routine) {
    if (!VEXA_ASSERT(routine.IsValid(), "started an empty routine")) return {};
    const int nameId = InternName(name);
    const RoutineId id = tasks.Emplace();
    Task& task = tasks[id.index];
    task.top = routine.Release();
    // The first resume enters the coroutine body, which is created suspended. Later waits replace
    // this with the innermost waiting coroutine, while `top` stays the outermost.
    task.resumePoint = task.top;
    task.owner = owner;
    task.name = nameId;
    if (executing.size() >= kMaxNestedStarts) {
        // Too deep a chain of routines starting routines: run this one's first step next pass.
        task.wait = Wait::Start;
        task.parkedFrame = frame;
        afterUpdate.push_back(id);
        return id;
    }
    Resume(id.index);
    return id;
}

// Runs one task to its next wait or its end. Everything needed is read from the record before
// control passes to the coroutine, which may start tasks and so move the table.
void RoutineScheduler::Resume(std::uint32_t index) {
    std::coroutine_handle<> point = tasks[index].resumePoint;
    const Wait ended = tasks[index].wait;
    const bool fromSeconds = ended == Wait::Seconds || ended == Wait::RealSeconds;
    // Remembered only when a seconds wait has just ended, so that ParkSeconds can continue from
    // its due time.
    tasks[index].chainedClock = fromSeconds ? ended : Wait::None;
    tasks[index].chainedFrom = fromSeconds ? tasks[index].wakeTime : -1;
    tasks[index].running = true;
    tasks[index].wait = Wait::None;
    executing.push_back(index);
    point.resume();
    executing.pop_back();
    // The task vector may have grown during the resume: look the task up again.
    Task& task = tasks[index];
    task.running = false;
    // A stop asked for while the task ran is carried out here, when it has suspended and its frame
    // can be destroyed.
    if (task.top.done() || task.stopRequested) Finish(index);
}

void RoutineScheduler::Finish(std::uint32_t index) {
    Routine::Handle top = tasks[index].top;
    // Free the record first: the frame's destructors may start or stop routines.
    tasks.EraseAt(index);
    if (top) top.destroy();
}

void RoutineScheduler::StopTask(std::uint32_t index) {
    if (!tasks.IsLive(index)) return;
    Task& task = tasks[index];
    // A running coroutine must not be destroyed, so the request is left for Resume. IsRunning
    // reports false from this moment.
    if (task.running) {
        task.stopRequested = true;
        return;
    }
    // A routine suspended in a child's wait, whose parent is running: cannot happen on one thread
    // except through the executing stack, which `running` covers.
    Finish(index);
}

void RoutineScheduler::Stop(const void* owner, std::string_view name) {
    const int id = FindName(name);
    if (id < 0 || tasks.Empty()) return;
    // By slot: stopping a routine may start or stop others.
    for (std::uint32_t i = 0; i < tasks.SlotCount(); ++i) {
        if (tasks.IsLive(i) && tasks[i].owner == owner && tasks[i].name == id) StopTask(i);
    }
}

void RoutineScheduler::Stop(RoutineId id) {
    if (IsRunning(id)) StopTask(id.index);
}

void RoutineScheduler::StopAll(const void* owner) {
    if (tasks.Empty()) return;
    for (std::uint32_t i = 0; i < tasks.SlotCount(); ++i) {
        if (tasks.IsLive(i) && tasks[i].owner == owner) StopTask(i);
    }
}

void RoutineScheduler::StopEverything() {
    for (std::uint32_t i = 0; i < tasks.SlotCount(); ++i) {
        if (tasks.IsLive(i)) StopTask(i);
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    const Task* task = tasks.Find(id);
    return task && !task->stopRequested;
}

std::size_t RoutineScheduler::RunningCount(const void* owner, std::string_view name) const {
    // An unknown name gives -1, which matches no started task, so the count is 0.
    const int id = FindName(name);
    std::size_t count = 0;
    for (const Task& task : tasks) {
        if (!task.stopRequested && task.owner == owner && task.name == id) ++count;
    }
    return count;
}

void RoutineScheduler::SetClock(double game, double real, std::uint64_t frameIndex) {
    gameTime = game;
    realTime = real;
    frame = frameIndex;
}

// The reference holds only until the task table next grows, so don't keep it across a start.
RoutineScheduler::Task& RoutineScheduler::Current() {
    VEXA_ASSERT(!executing.empty(), "a wait was awaited outside a routine the scheduler runs");
    return tasks[executing.back()];
}

void RoutineScheduler::Park(std::vector<Entry>& queue, Wait wait) {
    if (executing.empty()) return;
    const std::uint32_t index = executing.back();
    Task& task = tasks[index];
    // Any wait ends the chain: after a seconds wait and then a NextFrame, the next seconds wait
    // counts from the current clock.
    task.chainedClock = Wait::None;
    task.wait = wait;
    // These stamps keep a pass from resuming the task again in the frame or physics step in which
    // it parked.
    task.parkedFrame = frame;
    task.parkedStep = physicsStep;
    queue.push_back(tasks.HandleAt(index));
}

void RoutineScheduler::ParkNextFrame(std::coroutine_handle<> h) {
    Current().resumePoint = h;
    Park(afterUpdate, Wait::NextFrame);
}

// A wait is due `seconds` after it starts. One that follows straight on from another on the same
// clock starts when that one was due, not at the frame that resumed it: the clock moves in whole
// frames, and measured from the frame each wait of a chain (a roulette's slowing steps, a burst's
// shots) would be rounded up to frames on its own and the chain would run long.
void RoutineScheduler::ParkSeconds(std::coroutine_handle<> h, double seconds, bool real) {
    Task& task = Current();
    const Wait clock = real ? Wait::RealSeconds : Wait::Seconds;
    const double now = real ? realTime : gameTime;
    // If a wait was due at 1.00 and resumed at 1.01, a following wait of 0.5 wakes at 1.50, not
    // 1.51. The minimum matters because the tolerance can resume a wait slightly before it is due;
    // the start then never lies ahead of the clock.
    const double start = task.chainedClock == clock ? std::min(task.chainedFrom, now) : now;
    task.chainedClock = Wait::None;
    task.resumePoint = h;
    // A negative duration counts as zero, which still waits for a later frame.
    task.wakeTime = start + std::max(0.0, seconds);
    Park(afterUpdate, clock);
}

void RoutineScheduler::ParkPhysicsStep(std::coroutine_handle<> h) {
    Current().resumePoint = h;
    Park(physics, Wait::PhysicsStep);
}

void RoutineScheduler::ParkEndOfFrame(std::coroutine_handle<> h) {
    Current().resumePoint = h;
    Park(endOfFrame, Wait::EndOfFrame);
}

void RoutineScheduler::ParkUntil(std::coroutine_handle<> h, bool (*check)(void*), void* context) {
    Task& task = Current();
    task.resumePoint = h;
    task.check = check;
    task.checkContext = context;
    Park(afterUpdate, Wait::Until);
}

bool RoutineScheduler::IsValid(const Entry& e) const {
    const Task* task = tasks.Find(e);
    // Resuming a coroutine that is not suspended is undefined, so a running task is passed over as
    // well as an ended one.
    return task && !task->running;
}

bool RoutineScheduler::IsReadyAfterUpdate(Task& task) const {
    // A task parked in frame 10 is not looked at before frame 11, even if its time is up. A
    // deferred start has not run at all yet, so it may go in the same frame.
    if (task.parkedFrame >= frame && task.wait != Wait::Start) return false;
    switch (task.wait) {
    case Wait::Start:
    case Wait::NextFrame: return true;
    // The tolerance keeps a clock that falls short by a rounding error from costing a whole extra
    // frame.
    case Wait::Seconds: return gameTime + kClockTolerance >= task.wakeTime;
    case Wait::RealSeconds: return realTime + kClockTolerance >= task.wakeTime;
    case Wait::Until: return task.check(task.checkContext);
    default: return false;
    }
}

void RoutineScheduler::ResumeAfterUpdate() {
    scratch.clear();
    // Routines resumed below may park again, which appends to `afterUpdate`. Walking the
    // swapped-out list keeps those additions out of this pass and the loop's indices valid, and
    // both vectors keep their capacity for reuse.
    std::swap(scratch, afterUpdate);
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        const Entry e = scratch[i];
        if (!IsValid(e)) continue;
        if (IsReadyAfterUpdate(tasks[e.index])) {
            Resume(e.index);
        } else {
            afterUpdate.push_back(e);
        }
    }
    scratch.clear();
}

void RoutineScheduler::ResumePhysicsStep() {
    scratch.clear();
    std::swap(scratch, physics);
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        const Entry e = scratch[i];
        if (!IsValid(e)) continue;
        // A routine that waits again during step 7 is stamped 7 and stays queued until the step
        // number is higher.
        if (tasks[e.index].parkedStep < physicsStep) {
            Resume(e.index);
        } else {
            physics.push_back(e);
        }
    }
    scratch.clear();
}

void RoutineScheduler::ResumeEndOfFrame() {
    scratch.clear();
    std::swap(scratch, endOfFrame);
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        const Entry e = scratch[i];
        // No stamp is compared here: a routine that waits again lands in the emptied queue, which
        // only the next pass reads.
        if (IsValid(e)) Resume(e.index);
    }
    scratch.clear();
}

} // namespace vexa
