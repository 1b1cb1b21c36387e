/*
 * Runs the calls stored as data first, then the listeners added by code. Invoke copies both lists
 * before calling anything, so a callback can edit this event, or destroy its owner, without
 * upsetting the loops.
 */
#include "platform/ui/UIEvent.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIHandlers.h"

#include <algorithm>

namespace vexa {

UIEvent::ListenerId UIEvent::AddListener(std::function<void()> listener) {
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    ListenerId id = nextId++;
    listeners.push_back({id, std::move(listener)});
    return id;
}

void UIEvent::RemoveListener(ListenerId id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

void UIEvent::Invoke() const {
    std::vector<PersistentCall> calls = persistentCalls;
    std::vector<std::function<void()>> code;
    code.reserve(listeners.size());
    for (const Listener& l : listeners) code.push_back(l.call);

    for (const PersistentCall& call : calls) {
        // While a component target is set, "SetActive" goes through the handler table like every
        // other name.
        if (call.handler == "SetActive" && !call.target) {
            if (SceneObject* object = call.object.Get()) {
                object->SetActive(call.argument != 0);
            } else {
                Log::Warn("ui: a SetActive call's object is gone");
            }
            continue;
        }
        if (Component* target = call.target.Get()) {
            UIHandlers::Invoke(*target, call.handler, call.argument);
        } else {
            Log::Warn("ui: the target of handler \"" + call.handler + "\" is gone");
        }
    }
    for (const auto& listener : code) listener();
}

} // namespace vexa
