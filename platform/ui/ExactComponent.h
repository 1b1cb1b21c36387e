#pragma once

#include "platform/scene/ComponentType.h"
#include "platform/scene/SceneObject.h"

#include <type_traits>

namespace vexa {

// GetComponent for a final class by its exact type: a pointer comparison instead of a
// dynamic_cast per component, for the layout and drawing passes that ask every frame.
template <typename T>
T* ExactComponent(const SceneObject& object) {
    static_assert(std::is_final_v<T>, "only a final class can be matched by its exact type");
    const ComponentType* wanted = &TypeOf<T>();
    for (const auto& c : object.Components()) {
        if (&c->Type() == wanted && !c->LifecycleState().destroyed) return static_cast<T*>(c.get());
    }
    return nullptr;
}

} // namespace vexa
