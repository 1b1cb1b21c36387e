#pragma once

#include "platform/core/Math.h"
#include "platform/data/AssetError.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vexa {

class JsonTree;

// One value of a JSON data file (scene, template, material, settings), with the file it came from
// and its JSON-pointer path there ("/children/2/components/0/fields/shotTime"), so that a complaint
// about it names both. Its readers are the one meaning a number, a vector or a colour has in every
// file the game reads: each gives empty when the value is not of that kind. A node is a view,
// valid while the DataFile it came from lives, and as cheap to copy as a few pointers: its path is
// only worked out when asked for (a complaint), by finding the value in its document.
class DataNode {
public:
    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    // Elements of an array, members of an object; 0 for any other value.
    std::size_t Size() const;
    // The member `key` of an object; empty when it is missing or this is not an object.
    std::optional<DataNode> Find(std::string_view name) const;
    bool Has(std::string_view name) const;
    // Element `index` of an array; `index` must be below Size().
    DataNode At(std::size_t index) const;
    // The elements of an array, or the members of an object in key order; empty otherwise.
    std::vector<DataNode> Children() const;
    // The member names of an object, in key order.
    std::vector<std::string_view> Keys() const;
    // Calls `visit(key)` for each member name, or `visit(node)` for each element or member, as
    // Keys() and Children() list them but without making the list (the scene builder's inner loop).
    template <typename F>
    void ForEachKey(F&& visit) const {
        VisitKeys([](void* f, std::string_view k) { (*static_cast<std::remove_reference_t<F>*>(f))(k); }, &visit);
    }
    template <typename F>
    void ForEachChild(F&& visit) const {
        VisitChildren([](void* f, const DataNode& n) { (*static_cast<std::remove_reference_t<F>*>(f))(n); }, &visit);
    }
    // The name this node has in its object ("" for the root and for array elements).
    std::string_view Key() const;

    const std::string& File() const { return *file; }
    // Empty for the whole document. Costs a search of the document: for messages.
    std::string Path() const;
    // A problem with this value, naming its file and path.
    AssetError Error(std::string message) const { return AssetError{*file, Path(), std::move(message)}; }

    std::optional<bool> Bool() const;
    // A whole number: a JSON integer, or a number with no fraction (2.0) up to 9e15 either way;
    // integers beyond long long are refused rather than wrapped.
    std::optional<long long> Integer() const;
    // Integer() within int's range.
    std::optional<int> Int() const;
    // Any finite number, as written.
    std::optional<double> Number() const;
    // A finite number within float's range.
    std::optional<float> Float() const;
    // The text of a string value; nullptr for other values.
    const std::string* String() const;
    // Exactly N numbers, each as Float() reads it.
    template <std::size_t N>
    std::optional<std::array<float, N>> Floats() const {
        std::array<float, N> out{};
        if (!FloatsInto(out.data(), N)) return std::nullopt;
        return out;
    }
    std::optional<Vector2> Vec2() const;
    std::optional<Vector3> Vec3() const;
    std::optional<Vector4> Vec4() const;
    // [r, g, b] (alpha 1), [r, g, b, a], or "#RRGGBB" / "#RRGGBBAA" (see ParseHexColor).
    std::optional<Color> ColorValue() const;
    // The value as compact JSON, for messages ("got [1, \"x\"]").
    std::string Text() const;

private:
    friend class DataFile;
    DataNode(const void* node, const JsonTree* document, const std::string* fileName)
        : value(node), tree(document), file(fileName) {}
    bool FloatsInto(float* out, std::size_t n) const;
    void VisitKeys(void (*visit)(void*, std::string_view), void* context) const;
    void VisitChildren(void (*visit)(void*, const DataNode&), void* context) const;

    const void* value;       // the parsed JSON value (a JsonTree node), owned by the DataFile
    const JsonTree* tree;    // the parsed document, where Path() looks from
    const std::string* file; // owned by the DataFile
};

} // namespace vexa
