#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace vexa {

class Component;
struct FieldInfo;

// What the engine knows of a component class: its name, how to make one, how to copy one (for
// instantiating templates) and, once registered, its serialisable fields.
struct ComponentType {
    std::string name;
    std::type_index type;
    std::unique_ptr<Component> (*create)() = nullptr;                // null when not default-constructible
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr; // null when not copyable
    std::vector<std::shared_ptr<const FieldInfo>> fields;            // filled by registration
    bool registered = false;                                         // named in the registry
    std::size_t index;                                               // dense, in order of first use
    // Whether a component of this type is also the type numbered i (1 yes, -1 no, 0 not asked yet):
    // type tests in scene walks then cost a load instead of a dynamic_cast. Main thread only.
    mutable std::vector<signed char> isKindOf;
    // The per-frame hooks this type is known to leave at their empty defaults (the bits of
    // Component::Hook), learnt from the first of its components that ran one: the update passes
    // then pass by every component of the type, the inactive ones that never ran included.
    mutable std::uint8_t lacksHooks = 0;

    // Room for the answers about this many types is taken when the type is made (at load), so that
    // learning one in play takes no memory.
    static constexpr std::size_t kKindRoom = 256;
    ComponentType(std::string n, std::type_index t) : name(std::move(n)), type(t), index(NextIndex()) {
        isKindOf.reserve(kKindRoom);
    }
    static std::size_t NextIndex();
};

// Every component class has one ComponentType, made on first use.
template <typename T>
ComponentType& TypeOf() {
    static ComponentType type = [] {
        ComponentType t(typeid(T).name(), std::type_index(typeid(T)));
        if constexpr (std::is_default_constructible_v<T>) {
            t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        }
        if constexpr (std::is_copy_constructible_v<T>) {
            t.clone = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        }
        return t;
    }();
    return type;
}

// Component types by name, for scene and template files.
class ComponentRegistry {
public:
    // Names `type`; a second registration of the same name keeps the first and returns false.
    static bool Register(ComponentType& type, std::string_view name);
    static ComponentType* Find(std::string_view name);
    static std::vector<ComponentType*> All();
};

} // namespace vexa
