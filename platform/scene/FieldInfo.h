#pragma once

#include "platform/core/Math.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace vexa {

class Component;
class SceneObject;

// What kind of value a field holds, as scene and template files write it.
enum class FieldKind : std::uint8_t {
    Bool,
    Int,   // any integral type; range-checked
    Float, // float or double
    String,
    Vec2,         // Vector2 [x, y]
    Vec3,         // Vector3 [x, y, z]
    Vec4,         // Vector4 [x, y, z, w]
    Quat,         // Quaternion, written as Euler angles in degrees [x, y, z]
    Color,        // [r, g, b] / [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
    Enum,         // by name or by number
    Array,        // std::vector of any kind
    Struct,       // a plain struct registered with VEXA_REGISTER_STRUCT
    ObjectRef,    // Ref<SceneObject>: an object of the same file, or a template by path
    ComponentRef, // Ref<T>: a component of the same file, or of a template's root by path
    Resource,     // std::shared_ptr<T>: a resource the store loads by path (material, clip, ...)
    Base,         // not a value: the fields of a registered base class are fields of this one too
};

// Names of an enumeration's values, for files that write them by name.
struct EnumType {
    std::string name;
    std::vector<std::pair<std::string, long long>> values;

    const long long* FindValue(std::string_view valueName) const {
        for (const auto& [n, v] : values)
            if (n == valueName) return &v;
        return nullptr;
    }
    bool HasValue(long long value) const {
        for (const auto& entry : values)
            if (entry.second == value) return true;
        return false;
    }
};

template <typename E>
EnumType& EnumOf() {
    static EnumType type{typeid(E).name(), {}};
    return type;
}

struct FieldInfo;

// A plain struct (no component) whose fields a file may set, e.g. the elements of an array field.
struct StructType {
    std::string name;
    std::vector<std::shared_ptr<const FieldInfo>> fields;
};

template <typename S>
StructType& StructOf() {
    static StructType type{typeid(S).name(), {}};
    return type;
}

// How values of one C++ type are stored, so a loader can write them without knowing the type.
// Storage pointers (`void* value`) point at the member itself (or an array element).
struct ValueType {
    FieldKind kind = FieldKind::Bool;
    // Int and Enum: store an integer; false when it does not fit the member's type.
    bool (*setInteger)(void* value, long long integer) = nullptr;
    // Float: false when the number is beyond the member's type.
    bool (*setFloat)(void* value, double number) = nullptr;
    // Enum.
    const EnumType* enumType = nullptr;
    // Array: the elements' type, and the vector's resize and element access.
    const ValueType* element = nullptr;
    void (*resize)(void* value, std::size_t count) = nullptr;
    void* (*at)(void* value, std::size_t index) = nullptr;
    // Struct.
    const StructType* structType = nullptr;
    // ObjectRef and ComponentRef: the reference inside the storage.
    RefBase* (*asRef)(void* value) = nullptr;
    // ComponentRef: the target class, whether a component is one, and finding one on an object.
    const ComponentType* target = nullptr;
    bool (*accepts)(const Component& component) = nullptr;
    Component* (*findOn)(const SceneObject& object) = nullptr;
    // Resource: the resource class and storing a loaded resource (the store made it of that class).
    std::type_index resource{typeid(void)};
    void (*setResource)(void* value, std::shared_ptr<void> loaded) = nullptr;
};

// One serialisable field of a component or struct: its name in files, its kind, and where it
// lives inside an owner (a Component* for components, the struct itself for structs).
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Bool;
    const ValueType* type = nullptr;         // null for Base
    void* (*address)(void* owner) = nullptr; // null for Base
    const ComponentType* base = nullptr;     // Base only
    // Int and Float fields, and arrays of them: the values a file may give. The game does
    // arithmetic on such fields that values beyond these would break (overflow, a cast out of range).
    bool ranged = false;
    double minimum = 0;
    double maximum = 0;
};

namespace detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};

template <typename I>
bool SetInteger(void* value, long long integer) {
    using Limits = std::numeric_limits<I>;
    if constexpr (std::is_signed_v<I>) {
        if (integer < static_cast<long long>(Limits::min()) || integer > static_cast<long long>(Limits::max()))
            return false;
    } else {
        if (integer < 0 || static_cast<unsigned long long>(integer) > static_cast<unsigned long long>(Limits::max()))
            return false;
    }
    *static_cast<I*>(value) = static_cast<I>(integer);
    return true;
}

template <typename E>
bool SetEnum(void* value, long long integer) {
    using U = std::underlying_type_t<E>;
    U stored{};
    if (!SetInteger<U>(&stored, integer)) return false;
    *static_cast<E*>(value) = static_cast<E>(stored);
    return true;
}

template <typename Owner>
Owner* OwnerOf(void* owner) {
    if constexpr (std::is_base_of_v<Component, Owner>) {
        return static_cast<Owner*>(static_cast<Component*>(owner));
    } else {
        return static_cast<Owner*>(owner);
    }
}

template <typename Owner, auto Member>
void* AddressOf(void* owner) {
    return &(OwnerOf<Owner>(owner)->*Member);
}

template <typename>
inline constexpr bool kUnsupportedField = false;

} // namespace detail

// The ValueType of a C++ type, made on first use.
template <typename V>
const ValueType& ValueTypeOf() {
    static const ValueType type = [] {
        ValueType t;
        if constexpr (std::is_same_v<V, bool>) {
            t.kind = FieldKind::Bool;
        } else if constexpr (std::is_enum_v<V>) {
            t.kind = FieldKind::Enum;
            t.setInteger = &detail::SetEnum<V>;
            t.enumType = &EnumOf<V>();
        } else if constexpr (std::is_integral_v<V>) {
            t.kind = FieldKind::Int;
            t.setInteger = &detail::SetInteger<V>;
        } else if constexpr (std::is_floating_point_v<V>) {
            t.kind = FieldKind::Float;
            t.setFloat = [](void* value, double number) {
                if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<V>::max()))) return false;
                *static_cast<V*>(value) = static_cast<V>(number);
                return true;
            };
        } else if constexpr (std::is_same_v<V, std::string>) {
            t.kind = FieldKind::String;
        } else if constexpr (std::is_same_v<V, Vector2>) {
            t.kind = FieldKind::Vec2;
        } else if constexpr (std::is_same_v<V, Vector3>) {
            t.kind = FieldKind::Vec3;
        } else if constexpr (std::is_same_v<V, Vector4>) {
            t.kind = FieldKind::Vec4;
        } else if constexpr (std::is_same_v<V, Quaternion>) {
            t.kind = FieldKind::Quat;
        } else if constexpr (std::is_same_v<V, Color>) {
            t.kind = FieldKind::Color;
        } else if constexpr (detail::IsVector<V>::value) {
            using E = typename detail::IsVector<V>::Element;
            static_assert(!std::is_same_v<E, bool>,
                          "std::vector<bool> fields are not supported; use std::vector<char>");
            t.kind = FieldKind::Array;
            t.element = &ValueTypeOf<E>();
            t.resize = [](void* value, std::size_t count) { static_cast<V*>(value)->resize(count); };
            t.at = [](void* value, std::size_t index) -> void* { return &(*static_cast<V*>(value))[index]; };
        } else if constexpr (detail::IsRef<V>::value) {
            using T = typename detail::IsRef<V>::Target;
            t.asRef = [](void* value) -> RefBase* { return static_cast<V*>(value); };
            if constexpr (std::is_same_v<T, SceneObject>) {
                t.kind = FieldKind::ObjectRef;
            } else {
                t.kind = FieldKind::ComponentRef;
                t.target = &TypeOf<T>();
                t.accepts = [](const Component& c) {
                    if constexpr (std::is_same_v<T, Component>) {
                        return true; // Ref<Component> takes any component
                    } else {
                        return dynamic_cast<const T*>(&c) != nullptr;
                    }
                };
                t.findOn = [](const SceneObject& o) -> Component* { return o.template GetComponent<T>(); };
            }
        } else if constexpr (detail::IsSharedPtr<V>::value) {
            using T = typename detail::IsSharedPtr<V>::Target;
            t.kind = FieldKind::Resource;
            t.resource = std::type_index(typeid(T));
            t.setResource = [](void* value, std::shared_ptr<void> loaded) {
                *static_cast<V*>(value) = std::static_pointer_cast<T>(std::move(loaded));
            };
        } else if constexpr (std::is_class_v<V>) {
            t.kind = FieldKind::Struct;
            t.structType = &StructOf<V>();
        } else {
            static_assert(detail::kUnsupportedField<V>, "this member type cannot be a file field");
        }
        return t;
    }();
    return type;
}

// A field of `Owner` (a component or struct) for its member `Member`, written `name` in files.
template <typename Owner, auto Member>
std::shared_ptr<const FieldInfo> MakeField(std::string name) {
    using MemberType = std::remove_reference_t<decltype(std::declval<Owner&>().*Member)>;
    static_assert(!std::is_const_v<MemberType>, "a const member cannot be a file field");
    using Value = std::remove_cv_t<MemberType>;
    auto field = std::make_shared<FieldInfo>();
    field->name = std::move(name);
    field->type = &ValueTypeOf<Value>();
    field->kind = field->type->kind;
    field->address = &detail::AddressOf<Owner, Member>;
    return field;
}

// The same, for a field whose values (or array elements) must lie in minimum..maximum.
template <typename Owner, auto Member>
std::shared_ptr<const FieldInfo> MakeRangedField(std::string name, double minimum, double maximum) {
    auto field = std::make_shared<FieldInfo>(*MakeField<Owner, Member>(std::move(name)));
    field->ranged = true;
    field->minimum = minimum;
    field->maximum = maximum;
    return field;
}

// An entry that makes the registered fields of the base class `Base` fields of `Owner` too.
template <typename Owner, typename Base>
std::shared_ptr<const FieldInfo> MakeBaseFields() {
    static_assert(std::is_base_of_v<Base, Owner> && std::is_base_of_v<Component, Base>,
                  "VEXA_BASE names a component class this one derives from");
    auto field = std::make_shared<FieldInfo>();
    field->name = "(base)";
    field->kind = FieldKind::Base;
    field->base = &TypeOf<Base>();
    return field;
}

// Registration back ends of the macros below.
template <typename T>
bool RegisterComponent(std::string_view name, std::initializer_list<std::shared_ptr<const FieldInfo>> fields) {
    static_assert(std::is_base_of_v<Component, T>, "VEXA_REGISTER_COMPONENT names a component class");
    ComponentType& type = TypeOf<T>();
    type.fields.assign(fields.begin(), fields.end());
    return ComponentRegistry::Register(type, name);
}

template <typename S>
bool RegisterStruct(std::string_view name, std::initializer_list<std::shared_ptr<const FieldInfo>> fields) {
    StructType& type = StructOf<S>();
    type.name = std::string(name);
    type.fields.assign(fields.begin(), fields.end());
    return true;
}

template <typename E>
bool RegisterEnum(std::string_view name, std::initializer_list<std::pair<const char*, E>> values) {
    EnumType& type = EnumOf<E>();
    type.name = std::string(name);
    type.values.clear();
    for (const auto& [valueName, value] : values) type.values.emplace_back(valueName, static_cast<long long>(value));
    return true;
}

} // namespace vexa

#define VEXA_DETAIL_CONCAT2(a, b) a##b
#define VEXA_DETAIL_CONCAT(a, b) VEXA_DETAIL_CONCAT2(a, b)

// Applies macro(context, item) to every item (C++20 __VA_OPT__ recursion, up to 256 items).
#define VEXA_DETAIL_PARENS ()
#define VEXA_DETAIL_EXPAND(...) \
    VEXA_DETAIL_EXPAND3(VEXA_DETAIL_EXPAND3(VEXA_DETAIL_EXPAND3(VEXA_DETAIL_EXPAND3(__VA_ARGS__))))
#define VEXA_DETAIL_EXPAND3(...) \
    VEXA_DETAIL_EXPAND2(VEXA_DETAIL_EXPAND2(VEXA_DETAIL_EXPAND2(VEXA_DETAIL_EXPAND2(__VA_ARGS__))))
#define VEXA_DETAIL_EXPAND2(...) \
    VEXA_DETAIL_EXPAND1(VEXA_DETAIL_EXPAND1(VEXA_DETAIL_EXPAND1(VEXA_DETAIL_EXPAND1(__VA_ARGS__))))
#define VEXA_DETAIL_EXPAND1(...) __VA_ARGS__
#define VEXA_DETAIL_FOR_EACH(macro, context, ...) \
    __VA_OPT__(VEXA_DETAIL_EXPAND(VEXA_DETAIL_FOR_EACH_STEP(macro, context, __VA_ARGS__)))
#define VEXA_DETAIL_FOR_EACH_STEP(macro, context, item, ...) \
    macro(context, item) __VA_OPT__(VEXA_DETAIL_FOR_EACH_AGAIN VEXA_DETAIL_PARENS(macro, context, __VA_ARGS__))
#define VEXA_DETAIL_FOR_EACH_AGAIN() VEXA_DETAIL_FOR_EACH_STEP
#define VEXA_DETAIL_ENUM_VALUE(E, value) std::pair<const char*, E>{#value, E::value},

// In a component's source file, next to the class (inside the class's namespace):
//     VEXA_REGISTER_COMPONENT(Enemy, VEXA_BASE(Human), VEXA_FIELD(type), VEXA_FIELD(shotTime), VEXA_FIELD(gun));
// names the class "Enemy" for scene files and lists the fields files may set. The list is read in a
// function of the class's own, VexaRegisterFields(T*); a class whose file fields are private names
// that function its friend with VEXA_REGISTRATION_FRIEND(T) in its body (Component.h).
#define VEXA_REGISTER_COMPONENT(T, ...)                                                  \
    bool VexaRegisterFields(T*);                                                         \
    bool VexaRegisterFields(T*) {                                                        \
        using VexaSelf = T;                                                              \
        return ::vexa::RegisterComponent<VexaSelf>(#T, {__VA_ARGS__});                   \
    }                                                                                    \
    [[maybe_unused]] static const bool VEXA_DETAIL_CONCAT(vexaComponentRegistered_, T) = \
        VexaRegisterFields(static_cast<T*>(nullptr))

// A field under its member's name, or under another name in files.
#define VEXA_FIELD(member) ::vexa::MakeField<VexaSelf, &VexaSelf::member>(#member)
#define VEXA_FIELD_AS(fileName, member) ::vexa::MakeField<VexaSelf, &VexaSelf::member>(fileName)
// A number field (or array of numbers) whose file values must lie in minimum..maximum.
#define VEXA_FIELD_RANGE(member, minimum, maximum) \
    ::vexa::MakeRangedField<VexaSelf, &VexaSelf::member>(#member, minimum, maximum)
// The fields registered for a base component class.
#define VEXA_BASE(Base) ::vexa::MakeBaseFields<VexaSelf, Base>()

// A plain struct used as a field (or array element): VEXA_REGISTER_STRUCT(Wave, VEXA_FIELD(count));
#define VEXA_REGISTER_STRUCT(S, ...)                                                              \
    [[maybe_unused]] static const bool VEXA_DETAIL_CONCAT(vexaStructRegistered_, __LINE__) = [] { \
        using VexaSelf = S;                                                                       \
        return ::vexa::RegisterStruct<VexaSelf>(#S, {__VA_ARGS__});                               \
    }()

// Value names of an enumeration, so files can write them by name:
//     VEXA_REGISTER_ENUM(EnemyType, Shotgun, Machinegun, Club);
#define VEXA_REGISTER_ENUM(E, ...)                                                         \
    [[maybe_unused]] static const bool VEXA_DETAIL_CONCAT(vexaEnumRegistered_, __LINE__) = \
        ::vexa::RegisterEnum<E>(#E, {VEXA_DETAIL_FOR_EACH(VEXA_DETAIL_ENUM_VALUE, E, __VA_ARGS__)})
