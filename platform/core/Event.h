#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vexa {

struct EventHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(EventHandle, EventHandle) = default;
};

template <typename Signature>
class Event;

// A subscription that ends when this object does (or at Disconnect). Safe to outlive its event.
class EventConnection {
public:
    EventConnection() = default;
    EventConnection(EventConnection&& other) noexcept
        : state(std::move(other.state)), unsubscribe(std::exchange(other.unsubscribe, nullptr)),
          handle(std::exchange(other.handle, {})) {}
    EventConnection& operator=(EventConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            state = std::move(other.state);
            unsubscribe = std::exchange(other.unsubscribe, nullptr);
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;
    ~EventConnection() { Disconnect(); }

    void Disconnect() {
        if (auto live = state.lock(); live && unsubscribe) unsubscribe(live.get(), handle);
        state.reset();
        unsubscribe = nullptr;
        handle = {};
    }
    bool IsConnected() const { return !state.expired() && handle; }

private:
    template <typename>
    friend class Event;
    std::weak_ptr<void> state;
    void (*unsubscribe)(void* state, EventHandle handle) = nullptr;
    EventHandle handle;
};

// A multicast event: handlers subscribe and unsubscribe (by handle or through a scoped
// connection); Raise calls them in subscription order without allocating. Handlers may subscribe
// or unsubscribe (themselves included) while the event is being raised: new ones first hear the
// next raise, removed ones are not called again. Copying an event (a component copied from a
// template) gives an event with no subscribers.
template <typename... Args>
class Event<void(Args...)> {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    EventHandle Subscribe(Handler handler) {
        if (!state) state = std::make_shared<State>();
        const EventHandle handle{++state->lastId};
        state->entries.push_back({handle, std::move(handler)});
        return handle;
    }
    // A member function of `target`: event.Subscribe<&LevelManager::OnHit>(this).
    template <auto Method, typename T>
    EventHandle Subscribe(T* target) {
        return Subscribe([target](Args... args) { (target->*Method)(args...); });
    }
    [[nodiscard]] EventConnection Connect(Handler handler) {
        EventConnection connection;
        connection.handle = Subscribe(std::move(handler));
        connection.state = state;
        connection.unsubscribe = [](void* raw, EventHandle handle) { static_cast<State*>(raw)->Remove(handle); };
        return connection;
    }
    void Unsubscribe(EventHandle handle) {
        if (state) state->Remove(handle);
    }
    void Clear() {
        if (!state) return;
        for (Entry& e : state->entries) e.handle = {};
        state->Compact();
    }

    bool HasSubscribers() const {
        if (!state) return false;
        for (const Entry& e : state->entries)
            if (e.handle) return true;
        return false;
    }

    void Raise(Args... args) {
        if (!state) return;
        // A handler may drop the last reference to the event's owner; keep the list alive.
        std::shared_ptr<State> keep = state;
        ++keep->raising;
        const std::size_t count = keep->entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (keep->entries[i].handle) keep->entries[i].handler(args...);
        }
        --keep->raising;
        keep->Compact();
    }

private:
    struct Entry {
        EventHandle handle;
        Handler handler;
    };
    struct State {
        std::vector<Entry> entries;
        std::uint32_t lastId = 0;
        int raising = 0;

        void Remove(EventHandle handle) {
            for (Entry& e : entries)
                if (e.handle == handle) e.handle = {};
            Compact();
        }
        // Removed entries stay in place while a raise walks the list.
        void Compact() {
            if (raising > 0) return;
            std::erase_if(entries, [](const Entry& e) { return !e.handle; });
        }
    };
    std::shared_ptr<State> state;
};

} // namespace vexa
