#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

namespace vexa {

class Component;

// Button handlers by name, for taps wired in scene data: a component class registers its public
// operations without arguments (or with one integer) once, and a tap calls them on the target
// component the data names.
class UIHandlers {
public:
    using Call = std::function<void(Component&, int argument)>;

    template <typename T>
    static void Register(std::string_view handler, void (T::*method)()) {
        Add(typeid(T), handler, [method](Component& c, int) { (static_cast<T&>(c).*method)(); });
    }
    template <typename T>
    static void Register(std::string_view handler, void (T::*method)(int)) {
        Add(typeid(T), handler, [method](Component& c, int argument) { (static_cast<T&>(c).*method)(argument); });
    }

    // Calls `handler` on `target`; false (and a log line naming both) when its class has none.
    static bool Invoke(Component& target, std::string_view handler, int argument);
    static bool Has(const Component& target, std::string_view handler);

private:
    static void Add(std::type_index type, std::string_view handler, Call call);
};

} // namespace vexa
