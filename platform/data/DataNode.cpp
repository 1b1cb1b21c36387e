/*
 * Gives typed, checked access to a parsed JsonTree without copying its values. A DataNode is three
 * pointers (value, tree, file name), and moving to a child makes another node with the same tree
 * and file name. The typed readers build on one another: Int narrows Integer, Float narrows
 * Number, and the vectors and colours go through FloatsInto, so a limit set low down holds for the
 * readers above it. Path and Text do their work only when called, the first by searching the tree
 * and the second by converting the value to an nlohmann value.
 */
#include "platform/data/DataNode.h"

#include "platform/data/HexColor.h"
#include "platform/data/JsonTree.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vexa {

namespace {

using Kind = JsonTree::Kind;
using Node = JsonTree::Node;

// The header keeps the pointer untyped and only declares JsonTree. The cast holds because the
// nodes made here and in DataFile::Root are given the address of a JsonTree node.
const Node& NodeOf(const void* value) { return *static_cast<const Node*>(value); }

// Only these two kinds have children; check this before using count or Children().
bool IsContainer(const Node& n) { return n.kind == Kind::Array || n.kind == Kind::Object; }

// A key as a JSON pointer segment (RFC 6901).
void AppendSegment(std::string& path, std::string_view key) {
    // Escaping one character at a time keeps the added '~' from being escaped again: the key
    // "a/b~c" becomes "/a~1b~0c".
    path += '/';
    for (char c : key) {
        if (c == '~') path += "~0";
        else if (c == '/') path += "~1";
        else path += c;
    }
}

// The value as the reference library holds it, for writing it out the way messages always have.
nlohmann::json ToJson(const JsonTree& tree, const Node& n) {
    switch (n.kind) {
    case Kind::Null: return nullptr;
    case Kind::Bool: return n.boolean;
    case Kind::Unsigned: return n.unsignedValue;
    case Kind::Signed: return n.signedValue;
    case Kind::Float: return n.floatValue;
    case Kind::String: return *n.string;
    case Kind::Array: {
        nlohmann::json out = nlohmann::json::array();
        const Node* children = tree.Children(n);
        for (std::uint32_t i = 0; i < n.count; ++i) out.push_back(ToJson(tree, children[i]));
        return out;
    }
    case Kind::Object: {
        nlohmann::json out = nlohmann::json::object();
        const Node* children = tree.Children(n);
        for (std::uint32_t i = 0; i < n.count; ++i) out[std::string(children[i].key)] = ToJson(tree, children[i]);
        return out;
    }
    }
    return nullptr;
}

// Some writers put 2.0 for 2; beyond 9e15 a double no longer holds every whole number.
constexpr double kLargestWholeFloat = 9.0e15;

} // namespace

bool DataNode::IsNull() const { return NodeOf(value).kind == Kind::Null; }
bool DataNode::IsBool() const { return NodeOf(value).kind == Kind::Bool; }
bool DataNode::IsNumber() const {
    const Kind k = NodeOf(value).kind;
    return k == Kind::Unsigned || k == Kind::Signed || k == Kind::Float;
}
bool DataNode::IsString() const { return NodeOf(value).kind == Kind::String; }
bool DataNode::IsArray() const { return NodeOf(value).kind == Kind::Array; }
bool DataNode::IsObject() const { return NodeOf(value).kind == Kind::Object; }

std::size_t DataNode::Size() const {
    const Node& n = NodeOf(value);
    return IsContainer(n) ? n.count : 0;
}

std::string_view DataNode::Key() const { return NodeOf(value).key; }

std::optional<DataNode> DataNode::Find(std::string_view name) const {
    // Find gives null for a value that is not an object, so no check of the kind is needed here.
    const Node* found = tree->Find(NodeOf(value), name);
    if (!found) return std::nullopt;
    return DataNode(found, tree, file);
}

DataNode DataNode::At(std::size_t index) const {
    const Node& n = NodeOf(value);
    // An object is refused too, even when index is below its Size(): its members are in key order,
    // not the written one.
    if (n.kind != Kind::Array || index >= n.count)
        throw std::out_of_range("DataNode::At: no element " + std::to_string(index));
    return DataNode(tree->Children(n) + index, tree, file);
}

std::string DataNode::Path() const {
    // Depth first from the root, with a stack of its own: a document may nest deeper than the
    // call stack would like.
    struct Step {
        const Node* container;
        std::uint32_t next;     // the element or member to visit next
        std::size_t pathLength; // of the path to the container
    };
    // The target is recognised by address, not by content, so two equal values in different places
    // get their own paths.
    const Node* target = &NodeOf(value);
    const Node* root = &tree->Root();
    std::string path;
    if (target == root) return path;
    std::vector<Step> stack;
    if (IsContainer(*root)) stack.push_back(Step{root, 0, 0});
    while (!stack.empty()) {
        // This reference points into the stack, so it holds only until the next push or pop.
        Step& top = stack.back();
        if (top.next == top.container->count) {
            stack.pop_back();
            continue;
        }
        // Cuts off what the previous child added: after "/a/0" the path goes back to "/a" before
        // "/1" is appended.
        path.resize(top.pathLength);
        // Advanced before going into the child, so that the search resumes at the next sibling
        // once the child's own step is popped.
        const std::uint32_t index = top.next++;
        const Node& child = tree->Children(*top.container)[index];
        if (top.container->kind == Kind::Array) {
            path += '/';
            path += std::to_string(index);
        } else {
            AppendSegment(path, child.key);
        }
        if (&child == target) return path;
        if (IsContainer(child)) stack.push_back(Step{&child, 0, path.size()}); // `top` is not used after this
    }
    return {}; // not in its document: cannot happen for a node a DataFile gave
}

bool DataNode::Has(std::string_view name) const { return tree->Find(NodeOf(value), name) != nullptr; }

void DataNode::VisitChildren(void (*visit)(void*, const DataNode&), void* context) const {
    const Node& n = NodeOf(value);
    if (!IsContainer(n)) return;
    const Node* children = tree->Children(n);
    // The node is a temporary that lasts for this one call; a visitor that wants to keep it must
    // copy it, as Children() does.
    for (std::uint32_t i = 0; i < n.count; ++i) visit(context, DataNode(children + i, tree, file));
}

void DataNode::VisitKeys(void (*visit)(void*, std::string_view), void* context) const {
    const Node& n = NodeOf(value);
    if (n.kind != Kind::Object) return;
    const Node* children = tree->Children(n);
    for (std::uint32_t i = 0; i < n.count; ++i) visit(context, children[i].key);
}

std::vector<DataNode> DataNode::Children() const {
    std::vector<DataNode> out;
    out.reserve(Size());
    ForEachChild([&out](const DataNode& child) { out.push_back(child); });
    return out;
}

std::vector<std::string_view> DataNode::Keys() const {
    std::vector<std::string_view> out;
    out.reserve(Size());
    ForEachKey([&out](std::string_view k) { out.push_back(k); });
    return out;
}

std::optional<bool> DataNode::Bool() const {
    const Node& n = NodeOf(value);
    if (n.kind != Kind::Bool) return std::nullopt;
    return n.boolean;
}

std::optional<long long> DataNode::Integer() const {
    const Node& n = NodeOf(value);
    switch (n.kind) {
    case Kind::Unsigned:
        // Checked before the cast: 9223372036854775808, one above the largest long long, gives
        // empty instead of a negative number.
        if (n.unsignedValue > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return static_cast<long long>(n.unsignedValue);
    case Kind::Signed: return n.signedValue;
    case Kind::Float: {
        const double d = n.floatValue;
        // The first test refuses fractions such as 2.5, and NaN, which equals nothing. Infinity
        // equals its own floor, so it is the limit that stops it. What remains fits a long long,
        // which the cast needs.
        if (std::floor(d) != d || std::fabs(d) > kLargestWholeFloat) return std::nullopt;
        return static_cast<long long>(d);
    }
    default: return std::nullopt;
    }
}

std::optional<int> DataNode::Int() const {
    const auto n = Integer();
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<double> DataNode::Number() const {
    const Node& n = NodeOf(value);
    double d = 0;
    switch (n.kind) {
    case Kind::Unsigned: d = static_cast<double>(n.unsignedValue); break;
    case Kind::Signed: d = static_cast<double>(n.signedValue); break;
    case Kind::Float: d = n.floatValue; break;
    default: return std::nullopt;
    }
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<float> DataNode::Float() const {
    const auto d = Number();
    // Tested as a double before narrowing, because converting a value outside float's range is
    // undefined: 1e39 gives empty.
    if (!d || std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*d);
}

const std::string* DataNode::String() const {
    const Node& n = NodeOf(value);
    return n.kind == Kind::String ? n.string : nullptr;
}

// On failure, `out` may already hold the elements before the bad one; Floats() then drops its
// array. The count must match exactly, so a longer array is not cut down.
bool DataNode::FloatsInto(float* out, std::size_t count) const {
    const Node& n = NodeOf(value);
    if (n.kind != Kind::Array || n.count != count) return false;
    const Node* children = tree->Children(n);
    for (std::size_t i = 0; i < count; ++i) {
        const auto f = DataNode(children + i, tree, file).Float();
        if (!f) return false;
        out[i] = *f;
    }
    return true;
}

std::optional<Vector2> DataNode::Vec2() const {
    const auto a = Floats<2>();
    if (!a) return std::nullopt;
    return Vector2{(*a)[0], (*a)[1]};
}

std::optional<Vector3> DataNode::Vec3() const {
    const auto a = Floats<3>();
    if (!a) return std::nullopt;
    return Vector3{(*a)[0], (*a)[1], (*a)[2]};
}

std::optional<Vector4> DataNode::Vec4() const {
    const auto a = Floats<4>();
    if (!a) return std::nullopt;
    return Vector4{(*a)[0], (*a)[1], (*a)[2], (*a)[3]};
}

std::optional<Color> DataNode::ColorValue() const {
    // A string is settled here: if it is not a valid hex colour the result is empty, and the array
    // forms are not tried.
    if (const std::string* text = String()) return ParseHexColor(*text);
    if (const auto rgba = Floats<4>()) return Color{(*rgba)[0], (*rgba)[1], (*rgba)[2], (*rgba)[3]};
    // Reached for anything that was not four numbers; three numbers such as [1, 0, 0] become
    // opaque red.
    if (const auto rgb = Floats<3>()) return Color{(*rgb)[0], (*rgb)[1], (*rgb)[2], 1.0f};
    return std::nullopt;
}

std::string DataNode::Text() const {
    // The -1 asks for one line without indentation and the false leaves non-ASCII characters as
    // they are. With `replace`, invalid UTF-8 becomes a replacement character, where the default
    // would throw in the middle of writing a message.
    return ToJson(*tree, NodeOf(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace vexa
