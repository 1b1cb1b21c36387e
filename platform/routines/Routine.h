#pragma once

#include "platform/core/BlockPool.h"

#include <coroutine>
#include <exception>
#include <type_traits>
#include <utility>

namespace vexa {

class RoutineScheduler;

// A routine: a C++20 coroutine that a component starts by name and the engine resumes on later
// frames. Write routines as member functions or free functions taking parameters by value (a
// capturing lambda's captures die at the first suspension). `co_await` another Routine to run it
// inline to its end.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation; // the routine awaiting this one, if any
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            FinalAwaiter() noexcept {}
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
        static void operator delete(void* block, std::size_t size) { BlockPool::Free(block, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(handle); }
    // Gives the frame to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }

    // Awaiting a routine runs it inline (symmetric transfer) and resumes the awaiter at its end.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle.promise().continuation = awaiting;
        return handle;
    }
    void await_resume() const;

private:
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

} // namespace vexa
