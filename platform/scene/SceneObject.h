#pragma once

#include "platform/core/Id.h"
#include "platform/scene/Component.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexa {

class Scene;

// A thing in the scene: a name, a layer (0..31), an active flag, a transform and components.
// The scene owns it; hold it past the current call through Ref<SceneObject>.
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name; }
    // A new name is a change of this object's and its parent's structure (paths below the parent).
    void SetName(std::string value);
    int Layer() const { return layer; }
    void SetLayer(int value);
    ObjectId Id() const { return handle; }
    Scene& GetScene() const { return *scene; }
    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }

    bool IsActiveSelf() const { return activeSelf; }
    bool IsActiveInHierarchy() const { return activeInHierarchy; }
    // Activating runs "when created" (first time) and "when enabled" of the components below that
    // become active; deactivating runs "when disabled" and ends their routines.
    void SetActive(bool value);
    // Destroy is pending: the object reads as gone to lookups already.
    bool IsDestroyed() const { return destroyed; }
    // A template lives outside the scene: never updated, found or rendered; only copied.
    bool IsTemplate() const { return isTemplate; }
    // Changes whenever this object's name, children (one comes, goes, moves among them or is renamed), components
    // (attached, destroyed, switched on or off), active state or destroyed state change: a caller
    // that keeps something derived from the object's place in the tree compares this.
    std::uint32_t StructureVersion() const { return structureVersion; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(const ComponentType& type);
    // Adds a component made beforehand, as AddComponent adds a new one. Made early, with room kept
    // for it here (ReserveComponents), it joins in the middle of play without asking the heap.
    template <typename T>
    T* AddMadeComponent(std::unique_ptr<T> component);
    void ReserveComponents(std::size_t count) { components.reserve(count); }
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // The slash-separated names from the root ("Canvas/StartPanel/ButtonPlay").
    std::string Path() const;

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    Component* Attach(std::unique_ptr<Component> component, const ComponentType& type);
    void UpdateActiveInHierarchy(bool parentActive);
    void StructureChanged() { ++structureVersion; }
    std::size_t storageIndex = 0;
    std::uint32_t structureVersion = 0;

    Scene* scene;
    std::string name;
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyed = false;
    bool isTemplate = false;
    ObjectId handle{};
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
};

// The slow half of ComponentAs: asks dynamic_cast once per pair of types and remembers.
template <typename T>
[[gnu::noinline]] T* LearnComponentAs(Component* c, std::size_t target) {
    T* typed = dynamic_cast<T*>(c);
    auto& known = c->Type().isKindOf;
    if (known.size() <= target) known.resize(target + 1, 0);
    known[target] = typed ? 1 : -1;
    return typed;
}

// `c` as a T, or null: dynamic_cast's answer, remembered per pair of types (scene walks ask this
// of every component they pass).
template <typename T>
inline T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>) {
        static const std::size_t target = TypeOf<T>().index;
        const auto& known = c->Type().isKindOf;
        if (target < known.size() && known[target] != 0) return known[target] > 0 ? static_cast<T*>(c) : nullptr;
        return LearnComponentAs<T>(c, target);
    } else {
        return dynamic_cast<T*>(c);
    }
}

template <typename T, typename... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component class");
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), TypeOf<T>()));
}

template <typename T>
T* SceneObject::AddMadeComponent(std::unique_ptr<T> component) {
    static_assert(std::is_base_of_v<Component, T>, "AddMadeComponent takes a component class");
    if (!component) return nullptr;
    return static_cast<T*>(Attach(std::move(component), TypeOf<T>()));
}

template <typename T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components) {
        if (c->LifecycleState().destroyed) continue;
        if (auto* typed = ComponentAs<T>(c.get())) return typed;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components) {
        if (c->LifecycleState().destroyed) continue;
        if (auto* typed = ComponentAs<T>(c.get())) out.push_back(typed);
    }
    return out;
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (destroyed || (!includeInactive && !activeInHierarchy)) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform.Children()) {
        if (T* found = child->Object().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <typename T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (destroyed || (!includeInactive && !activeInHierarchy)) return;
    for (const auto& c : components) {
        if (c->LifecycleState().destroyed) continue;
        if (auto* typed = ComponentAs<T>(c.get())) out.push_back(typed);
    }
    for (Transform* child : transform.Children()) child->Object().GetComponentsInChildren(out, includeInactive);
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform; t; t = t->Parent()) {
        if (T* found = t->Object().GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return ownerObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return ownerObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return ownerObject->GetComponentInParent<T>();
}

template <typename T>
ObjectId Ref<T>::IdOf(T* target) {
    if constexpr (std::is_base_of_v<SceneObject, T>) {
        return target->Id();
    } else {
        return static_cast<const Component*>(target)->Id();
    }
}

} // namespace vexa
