#pragma once

#include "platform/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexa {

class Component;
class SceneObject;

// What a tap calls: handlers named in scene data (a target component and the name of one of its
// registered operations, or a target object to show or hide), then the listeners code added.
// Copying an element (instantiating a template) copies the named handlers, not the listeners: code
// that copies a button adds the listeners the copy needs.
class UIEvent {
public:
    struct PersistentCall {
        Ref<Component> target;
        std::string handler;     // a UIHandlers name
        int argument = 0;        // for handlers taking an integer
        Ref<SceneObject> object; // with handler "SetActive": shows (argument != 0) or hides it
    };

    UIEvent() = default;
    UIEvent(const UIEvent& other) : persistentCalls(other.persistentCalls) {}
    UIEvent& operator=(const UIEvent& other) {
        persistentCalls = other.persistentCalls;
        return *this;
    }

    std::vector<PersistentCall> persistentCalls;

    using ListenerId = std::uint32_t;
    ListenerId AddListener(std::function<void()> listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners() { listeners.clear(); }
    std::size_t ListenerCount() const { return listeners.size(); }

    // Calls everything in order. A listener may add or remove listeners or destroy the element;
    // the calls of this invocation are fixed when it begins.
    void Invoke() const;

private:
    struct Listener {
        ListenerId id;
        std::function<void()> call;
    };
    std::vector<Listener> listeners;
    ListenerId nextId = 1;
};

} // namespace vexa
