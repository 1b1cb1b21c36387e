#pragma once

#include <utility>

namespace vexa {

// A member that belongs to one live instance only (a physics handle, a GPU buffer): copying the
// owner (when a template is instantiated) gives the copy a fresh, empty value.
template <typename T>
struct Transient {
    T value{};
    Transient() = default;
    Transient(const Transient&) : value{} {}
    Transient& operator=(const Transient&) { return *this; }
    Transient(Transient&& other) noexcept : value(std::move(other.value)) { other.value = T{}; }
    Transient& operator=(Transient&& other) noexcept {
        value = std::move(other.value);
        other.value = T{};
        return *this;
    }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
};

} // namespace vexa
