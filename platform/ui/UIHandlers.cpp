/*
 * Keeps one process-wide table from a component class and a handler name to a callable, which
 * registration fills and taps look up.
 */
#include "platform/ui/UIHandlers.h"

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/ComponentType.h"

#include <map>
#include <utility>

namespace vexa {

namespace {

using Key = std::pair<std::type_index, std::string>;

// Built on first use, so registrations made during static initialisation find it ready.
std::map<Key, UIHandlers::Call, std::less<>>& Table() {
    static std::map<Key, UIHandlers::Call, std::less<>> table;
    return table;
}

const UIHandlers::Call* Find(const Component& target, std::string_view handler) {
    // typeid on the reference yields the object's own class: a handler registered for a base class
    // is not found on a derived one.
    auto it = Table().find(Key{std::type_index(typeid(target)), std::string(handler)});
    return it == Table().end() ? nullptr : &it->second;
}

} // namespace

void UIHandlers::Add(std::type_index type, std::string_view handler, Call call) {
    // Registering the same class and name again replaces the earlier handler.
    Table()[Key{type, std::string(handler)}] = std::move(call);
}

bool UIHandlers::Has(const Component& target, std::string_view handler) { return Find(target, handler) != nullptr; }

bool UIHandlers::Invoke(Component& target, std::string_view handler, int argument) {
    const Call* call = Find(target, handler);
    if (!call) {
        Log::Error("ui: no handler \"" + std::string(handler) + "\" on " + target.Type().name);
        return false;
    }
    // A copy: the handler may register more handlers.
    Call copy = *call;
    copy(target, argument);
    return true;
}

} // namespace vexa
