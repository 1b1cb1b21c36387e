#pragma once

#include "platform/core/SlotTable.h"
#include "platform/routines/Routine.h"

#include <coroutine>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

using RoutineId = Handle;

// Owns every running routine and resumes each at the frame-loop pass its wait belongs to. Routines
// belong to an owner (a component) and carry a name, so they can be stopped by name or all at once.
// A started routine runs at once up to its first wait.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // The scheduler the waits park on; the engine makes its own active.
    static RoutineScheduler& Active();
    static bool HasActive();
    void MakeActive();

    RoutineId Start(const void* owner, std::string_view name, Routine routine);
    // Stops every routine of that name on that owner. A routine that is executing right now (it
    // stopped itself, or started the code that stops it) ends at its next suspension.
    void Stop(const void* owner, std::string_view name);
    void Stop(RoutineId id);
    void StopAll(const void* owner);
    void StopEverything();

    bool IsRunning(RoutineId id) const;
    std::size_t RunningCount() const { return tasks.Size(); }
    std::size_t RunningCount(const void* owner, std::string_view name) const;

    // The clock the waits measure against; the engine sets it every frame.
    void SetClock(double gameTime, double realTime, std::uint64_t frame);
    void SetPhysicsStep(std::uint64_t step) { physicsStep = step; }

    // Frame-loop passes.
    void ResumePhysicsStep();
    void ResumeAfterUpdate();
    void ResumeEndOfFrame();

    // Used by the awaiters in Waits.h.
    void ParkNextFrame(std::coroutine_handle<> h);
    void ParkSeconds(std::coroutine_handle<> h, double seconds, bool realTime);
    void ParkPhysicsStep(std::coroutine_handle<> h);
    void ParkEndOfFrame(std::coroutine_handle<> h);
    void ParkUntil(std::coroutine_handle<> h, bool (*check)(void*), void* context);

private:
    enum class Wait : std::uint8_t { None, Start, NextFrame, Seconds, RealSeconds, Until, PhysicsStep, EndOfFrame };

    struct Task {
        Routine::Handle top;
        std::coroutine_handle<> resumePoint;
        const void* owner = nullptr;
        int name = -1;
        Wait wait = Wait::None;
        bool running = false;
        bool stopRequested = false;
        std::uint64_t parkedFrame = 0;
        std::uint64_t parkedStep = 0;
        double wakeTime = 0;
        // While a routine runs on from a seconds wait, the time that wait was due: a seconds wait
        // started right then counts from it, so a chain of waits keeps its total (see ParkSeconds).
        double chainedFrom = -1;
        Wait chainedClock = Wait::None;
        bool (*check)(void*) = nullptr;
        void* checkContext = nullptr;
    };
    // A parked routine: stale once the routine has ended.
    using Entry = RoutineId;
    // A routine name and its number, in a list sorted by name. The game uses a dozen names; the
    // list has room for more from the start, and a short name is held in its string, so the first
    // start of a name in the middle of play takes nothing from the heap.
    struct Name {
        std::string text;
        int id;
    };
    static constexpr std::size_t kNameRoom = 64;

    int InternName(std::string_view name);
    int FindName(std::string_view name) const;
    void Resume(std::uint32_t index);
    void Finish(std::uint32_t index);
    void StopTask(std::uint32_t index);
    Task& Current();
    void Park(std::vector<Entry>& queue, Wait wait);
    bool IsValid(const Entry& e) const;
    bool IsReadyAfterUpdate(Task& task) const;

    SlotTable<Task> tasks;
    std::vector<std::uint32_t> executing; // stack of tasks being resumed (nested starts)
    std::vector<Entry> afterUpdate, physics, endOfFrame, scratch;
    std::vector<Name> names;
    double gameTime = 0, realTime = 0;
    std::uint64_t frame = 0, physicsStep = 0;
};

} // namespace vexa
