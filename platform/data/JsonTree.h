#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// A parsed JSON document held as one block of nodes: the elements of an array and the members of
// an object sit side by side, an object's members sorted by name (a name written twice keeps its
// last value). Numbers keep the kind the text gives them: a whole number that fits 64 bits is
// unsigned when not negative and signed when negative; anything else is a double. Parse reads
// the grammar strictly (RFC 8259, UTF-8 checked, an optional byte order mark); for the reason a
// text is refused, and for anything it would not read, the caller asks the reference parser,
// which builds the same tree through the Builder. Not copied or moved: nodes point into it.
class JsonTree {
public:
    enum class Kind : std::uint8_t { Null, Bool, Unsigned, Signed, Float, String, Array, Object };
    struct Node {
        std::string_view key; // the member's name; empty for elements and the root
        Kind kind = Kind::Null;
        std::uint32_t count = 0; // elements or members
        union {
            std::uint64_t unsignedValue = 0;
            std::int64_t signedValue;
            double floatValue;
            bool boolean;
            const std::string* string;
            std::uint32_t first; // the node index of the first element or member
        };
    };

    JsonTree() = default;
    JsonTree(const JsonTree&) = delete;
    JsonTree& operator=(const JsonTree&) = delete;

    // Reads `text` (kept: names point into it); false when it is not plain JSON, leaving the tree
    // empty for a Builder.
    bool Parse(std::string text);

    // Builds the tree from a parser's events, in document order.
    class Builder {
    public:
        explicit Builder(JsonTree& tree);
        void Key(std::string_view name);     // a name that stays valid (points into the text)
        void KeyCopy(std::string_view name); // a name the tree keeps a copy of
        void Value(Node value);
        void String(std::string value);
        void Open(Kind container);
        void Close();
        // The whole document has been read: the root becomes the tree's.
        void Finish();

    private:
        struct OpenContainer {
            std::size_t start; // in `pending`
            std::string_view key;
            Kind kind;
        };
        JsonTree& tree;
        std::vector<Node> pending; // the values of the containers still open
        std::vector<OpenContainer> open;
        std::string_view key;
    };

    const Node& Root() const { return nodes[root]; }
    // The text last given to Parse.
    const std::string& Text() const { return text; }
    const Node* Children(const Node& container) const { return nodes.data() + container.first; }
    // The member `name` of an object; nullptr when it has none.
    const Node* Find(const Node& object, std::string_view name) const;

private:
    std::string text;
    std::vector<Node> nodes;
    std::deque<std::string> strings; // string values and names with escapes
    std::size_t root = 0;
};

} // namespace vexa
