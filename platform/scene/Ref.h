#pragma once

#include "platform/core/Assert.h"
#include "platform/core/Id.h"
#include "platform/scene/Handles.h"

#include <type_traits>

namespace vexa {

class Component;
class SceneObject;

// Untyped part of a weak reference. While a template is being instantiated, copies of references
// are noted so they can be pointed at the copies of their targets afterwards.
class RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase& other) : id(other.id) { NoteCopy(); }
    RefBase& operator=(const RefBase& other) {
        id = other.id;
        NoteCopy();
        return *this;
    }
    ObjectId HandleId() const { return id; }
    void SetHandleId(ObjectId handle) { id = handle; }

protected:
    explicit RefBase(ObjectId handle) : id(handle) {}
    void* Resolve() const { return Handles::Resolve(id); }
    ObjectId id{};

private:
    void NoteCopy();
};

// Weak reference to a component or scene object; empty once its target is destroyed (from the
// moment Destroy is called).
template <typename T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target ? IdOf(target) : ObjectId{}) {}

    T* Get() const { return static_cast<T*>(static_cast<typename Base::Type*>(Resolve())); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* target = Get();
        VEXA_ASSERT(target, "used a reference whose target is gone");
        return target;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    struct Base {
        using Type = std::conditional_t<std::is_base_of_v<SceneObject, T>, SceneObject, Component>;
    };
    static ObjectId IdOf(T* target);
};

} // namespace vexa
