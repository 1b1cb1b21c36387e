#include "platform/data/DataNode.h"

#include "platform/data/HexColor.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <vector>

namespace vexa {

namespace {

using Json = nlohmann::json;

const Json& JsonOf(const void* value) { return *static_cast<const Json*>(value); }

// A key as a JSON pointer segment (RFC 6901).
void AppendSegment(std::string& path, std::string_view key) {
    path += '/';
    for (char c : key) {
        if (c == '~') path += "~0";
        else if (c == '/') path += "~1";
        else path += c;
    }
}

// Some writers put 2.0 for 2; beyond 9e15 a double no longer holds every whole number.
constexpr double kLargestWholeFloat = 9.0e15;

} // namespace

bool DataNode::IsNull() const { return JsonOf(value).is_null(); }
bool DataNode::IsBool() const { return JsonOf(value).is_boolean(); }
bool DataNode::IsNumber() const { return JsonOf(value).is_number(); }
bool DataNode::IsString() const { return JsonOf(value).is_string(); }
bool DataNode::IsArray() const { return JsonOf(value).is_array(); }
bool DataNode::IsObject() const { return JsonOf(value).is_object(); }

std::size_t DataNode::Size() const {
    const Json& j = JsonOf(value);
    return j.is_array() || j.is_object() ? j.size() : 0;
}

std::optional<DataNode> DataNode::Find(std::string_view name) const {
    const Json& j = JsonOf(value);
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(name);
    if (it == j.end()) return std::nullopt;
    return DataNode(&*it, root, file, it.key());
}

DataNode DataNode::At(std::size_t index) const { return DataNode(&JsonOf(value).at(index), root, file, {}); }

std::string DataNode::Path() const {
    // Depth first from the root, with a stack of its own: a document may nest deeper than the
    // call stack would like.
    struct Step {
        Json::const_iterator next; // the element or member to visit next
        Json::const_iterator end;
        std::size_t index;      // of `next`, for an array's path segment
        std::size_t pathLength; // of the path to this node
        bool array;
    };
    const Json* target = &JsonOf(value);
    std::string path;
    if (target == root) return path;
    std::vector<Step> stack;
    auto enter = [&stack, &path](const Json& node) {
        if (node.is_array() || node.is_object())
            stack.push_back(Step{node.cbegin(), node.cend(), 0, path.size(), node.is_array()});
    };
    enter(JsonOf(root));
    while (!stack.empty()) {
        Step& top = stack.back();
        if (top.next == top.end) {
            stack.pop_back();
            continue;
        }
        path.resize(top.pathLength);
        const Json& child = *top.next;
        if (top.array) {
            path += '/';
            path += std::to_string(top.index);
        } else {
            AppendSegment(path, top.next.key());
        }
        ++top.next;
        ++top.index;
        if (&child == target) return path;
        enter(child); // may move the stack: `top` is not used after this
    }
    return {}; // not in its document: cannot happen for a node a DataFile gave
}

bool DataNode::Has(std::string_view name) const {
    const Json& j = JsonOf(value);
    return j.is_object() && j.find(name) != j.end();
}

void DataNode::VisitChildren(void (*visit)(void*, const DataNode&), void* context) const {
    const Json& j = JsonOf(value);
    if (j.is_array()) {
        for (const Json& element : j) visit(context, DataNode(&element, root, file, {}));
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) visit(context, DataNode(&*it, root, file, it.key()));
    }
}

void DataNode::VisitKeys(void (*visit)(void*, std::string_view), void* context) const {
    const Json& j = JsonOf(value);
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) visit(context, it.key());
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
    const Json& j = JsonOf(value);
    if (!j.is_boolean()) return std::nullopt;
    return j.get<bool>();
}

std::optional<long long> DataNode::Integer() const {
    const Json& j = JsonOf(value);
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (j.is_number_integer()) return j.get<long long>();
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (std::floor(d) != d || std::fabs(d) > kLargestWholeFloat) return std::nullopt;
        return static_cast<long long>(d);
    }
    return std::nullopt;
}

std::optional<int> DataNode::Int() const {
    const auto n = Integer();
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<double> DataNode::Number() const {
    const Json& j = JsonOf(value);
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<float> DataNode::Float() const {
    const auto d = Number();
    if (!d || std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*d);
}

const std::string* DataNode::String() const {
    const Json& j = JsonOf(value);
    return j.is_string() ? &j.get_ref<const std::string&>() : nullptr;
}

bool DataNode::FloatsInto(float* out, std::size_t n) const {
    const Json& j = JsonOf(value);
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const DataNode element(&j[i], root, file, {});
        const auto f = element.Float();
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
    if (const std::string* text = String()) return ParseHexColor(*text);
    if (const auto rgba = Floats<4>()) return Color{(*rgba)[0], (*rgba)[1], (*rgba)[2], (*rgba)[3]};
    if (const auto rgb = Floats<3>()) return Color{(*rgb)[0], (*rgb)[1], (*rgb)[2], 1.0f};
    return std::nullopt;
}

std::string DataNode::Text() const { return JsonOf(value).dump(-1, ' ', false, Json::error_handler_t::replace); }

} // namespace vexa
