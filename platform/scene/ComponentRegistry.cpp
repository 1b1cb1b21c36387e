/*
 * Maps registered names to component types and hands out the type indices. The map stores pointers
 * only, so a registered type must outlive its entry.
 */
#include "platform/core/Log.h"
#include "platform/scene/ComponentType.h"

#include <map>

namespace vexa {

namespace {
// Filled during static initialisation: a function-local map is ready whatever the order.
std::map<std::string, ComponentType*, std::less<>>& Types() {
    static std::map<std::string, ComponentType*, std::less<>> types;
    return types;
}
} // namespace

std::size_t ComponentType::NextIndex() {
    static std::size_t next = 0;
    return next++;
}

bool ComponentRegistry::Register(ComponentType& type, std::string_view name) {
    auto& types = Types();
    if (auto it = types.find(name); it != types.end()) {
        // Registering the same type under the same name again succeeds and changes nothing.
        if (it->second == &type) return true;
        Log::Error("two component classes registered as \"" + std::string(name) + "\"; keeping the first");
        return false;
    }
    // A type has one name at a time: registered as "A" and then as "B", it is found only as "B".
    if (type.registered && type.name != name) types.erase(type.name);
    type.name = std::string(name);
    type.registered = true;
    types.emplace(type.name, &type);
    return true;
}

ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

std::vector<ComponentType*> ComponentRegistry::All() {
    std::vector<ComponentType*> all;
    // The map is ordered, so the types come out sorted by name rather than by registration.
    for (const auto& [name, type] : Types()) all.push_back(type);
    return all;
}

} // namespace vexa
