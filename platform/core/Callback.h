#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace vexa {

// A move-only function holder like std::function, keeping a callable of up to `Capacity` bytes
// inside itself: tweens and delayed calls made every few frames then take nothing from the heap.
// A larger callable still works, held on the heap.
template <typename Signature, std::size_t Capacity = 48>
class Callback;

template <typename R, typename... Args, std::size_t Capacity>
class Callback<R(Args...), Capacity> {
public:
    Callback() noexcept = default;
    Callback(std::nullptr_t) noexcept {}
    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, Callback> && !std::is_same_v<D, std::nullptr_t> &&
                                          std::is_invocable_r_v<R, D&, Args...>>>
    Callback(F&& f) { // NOLINT(google-explicit-constructor): converts like std::function
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (f == nullptr) return;
        } else if constexpr (requires(const D& d) { d.target_type(); }) {
            if (!f) return; // an empty std::function gives an empty callback
        }
        if constexpr (kInline<D>) {
            ::new (static_cast<void*>(storage)) D(std::forward<F>(f));
            ops = &kInlineOps<D>;
        } else {
            *reinterpret_cast<D**>(storage) = new D(std::forward<F>(f));
            ops = &kHeapOps<D>;
        }
    }
    Callback(Callback&& other) noexcept { TakeFrom(other); }
    Callback& operator=(Callback&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;
    ~Callback() { Reset(); }

    explicit operator bool() const noexcept { return ops != nullptr; }
    R operator()(Args... args) const {
        return ops->invoke(const_cast<unsigned char*>(storage), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void* self, Args&&... args);
        void (*move)(void* from, void* to) noexcept; // constructs at `to`, leaves `from` destroyed
        void (*destroy)(void* self) noexcept;
    };

    template <typename D>
    // Captures are pointers, handles and values whose moves do not throw, even where a copy
    // constructor written by hand does not say so.
    static constexpr bool kInline = sizeof(D) <= Capacity &&
                                    alignof(D) <= alignof(std::max_align_t) && std::is_move_constructible_v<D>;

    template <typename D>
    static constexpr Ops kInlineOps = {
        [](void* self, Args&&... args) -> R { return (*static_cast<D*>(self))(std::forward<Args>(args)...); },
        [](void* from, void* to) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* self) noexcept { static_cast<D*>(self)->~D(); },
    };
    template <typename D>
    static constexpr Ops kHeapOps = {
        [](void* self, Args&&... args) -> R { return (**static_cast<D**>(self))(std::forward<Args>(args)...); },
        [](void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* self) noexcept { delete *static_cast<D**>(self); },
    };

    void Reset() noexcept {
        if (ops) ops->destroy(storage);
        ops = nullptr;
    }
    void TakeFrom(Callback& other) noexcept {
        if (!other.ops) return;
        other.ops->move(other.storage, storage);
        ops = other.ops;
        other.ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage[Capacity < sizeof(void*) ? sizeof(void*) : Capacity];
    const Ops* ops = nullptr;
};

} // namespace vexa
