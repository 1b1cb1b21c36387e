/*
 * Parses JSON text in one forward pass, without recursion, into a flat array of nodes. Parse
 * checks the grammar and sends keys, values, opens and closes to the Builder, which holds
 * unfinished children in `pending` and on Close moves them to `nodes` as one contiguous block.
 * Object members are sorted by name and stripped of duplicates at that moment, which is what lets
 * Find use a binary search. Keys without escapes are views into the stored text, so the text must
 * stay unchanged while the tree is used. Any false return means the text was refused, leaving a
 * partial tree that must not be read.
 */
#include "platform/data/JsonTree.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vexa {

namespace {

using Kind = JsonTree::Kind;
using Node = JsonTree::Node;

// Independent of the locale, and fine with negative char values, which std::isdigit does not
// accept.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// JSON's four white-space bytes, looked up: the game's files are nearly half indentation.
constexpr auto kSpaces = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\n', '\r', '\t'}) table[c] = true;
    return table;
}();

void SkipSpace(const char*& p, const char* end) {
    while (p < end && kSpaces[static_cast<unsigned char>(*p)]) ++p;
}

// One UTF-8 sequence of RFC 3629 at `p` (no overlong forms, no surrogates, at most U+10FFFF).
bool SkipUtf8(const char*& p, const char* end) {
    const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p[i]); };
    // Checks that the byte lies inside the text before reading it. The second byte of some
    // sequences has a narrower range, passed as `low` and `high`.
    const auto continuation = [&](std::ptrdiff_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return p + i < end && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char lead = byte(0);
    // Stays 0 for a lead byte that no branch accepts (0x80 to 0xC1, 0xF5 and up) or a bad
    // continuation. ED A0 80, which would encode the surrogate U+D800, fails because A0 is above
    // 9F.
    int length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = continuation(1) ? 2 : 0;
    else if (lead == 0xE0) length = continuation(1, 0xA0) && continuation(2) ? 3 : 0;
    else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
        length = continuation(1) && continuation(2) ? 3 : 0;
    else if (lead == 0xED) length = continuation(1, 0x80, 0x9F) && continuation(2) ? 3 : 0;
    else if (lead == 0xF0) length = continuation(1, 0x90) && continuation(2) && continuation(3) ? 4 : 0;
    else if (lead >= 0xF1 && lead <= 0xF3) length = continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    else if (lead == 0xF4) length = continuation(1, 0x80, 0x8F) && continuation(2) && continuation(3) ? 4 : 0;
    // On a refusal the length is 0, so `p` has not moved.
    p += length;
    return length > 0;
}

// Reads exactly four hex digits: "00e9" gives 0, 0, 14, then 14 * 16 + 9 = 233. On a bad digit `p`
// has already moved past it, so the caller must give up, not retry.
bool ReadHex4(const char*& p, const char* end, unsigned& out) {
    if (end - p < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *p++;
        unsigned digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        out = out * 16 + digit;
    }
    return true;
}

// Expects a code of at most U+10FFFF that is not a surrogate, which ReadString makes sure of.
// U+00E9 takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The string whose opening mark `p` is at. Without escapes it is `view`, a part of the text;
// with them `decoded` holds it and `escaped` is set.
bool ReadString(const char*& p, const char* end, std::string_view& view, std::string& decoded, bool& escaped) {
    ++p;
    const char* start = p;
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            // Points into the text itself, so a string without escapes costs no copy here.
            view = std::string_view(start, static_cast<std::size_t>(p - start));
            ++p;
            escaped = false;
            return true;
        }
        // From the first backslash on, the text and the value differ, so the second loop builds
        // the value in `decoded`.
        if (c == '\\') break;
        // JSON allows no raw control characters in a string; a line break has to be written as \n.
        if (c < 0x20) return false;
        if (c < 0x80) ++p;
        else if (!SkipUtf8(p, end)) return false;
    }
    // Assigning rather than appending matters: the caller reuses `decoded`, which may still hold
    // an earlier string.
    decoded.assign(start, p);
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            ++p;
            escaped = true;
            return true;
        }
        if (c < 0x20) return false;
        if (c >= 0x80) {
            const char* from = p;
            if (!SkipUtf8(p, end)) return false;
            decoded.append(from, p);
            continue;
        }
        if (c != '\\') {
            decoded += static_cast<char>(c);
            ++p;
            continue;
        }
        // A backslash as the last byte has nothing to escape, and the switch below would read past
        // the end.
        if (++p == end) return false;
        switch (*p++) {
        case '"': decoded += '"'; break;
        case '\\': decoded += '\\'; break;
        case '/': decoded += '/'; break;
        case 'b': decoded += '\b'; break;
        case 'f': decoded += '\f'; break;
        case 'n': decoded += '\n'; break;
        case 'r': decoded += '\r'; break;
        case 't': decoded += '\t'; break;
        case 'u': {
            unsigned code = 0;
            if (!ReadHex4(p, end, code)) return false;
            if (code >= 0xD800 && code <= 0xDBFF) {
                unsigned low = 0;
                if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
                p += 2;
                if (!ReadHex4(p, end, low) || low < 0xDC00 || low > 0xDFFF) return false;
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
                // A low half without a high half before it stands for no character.
                return false;
            }
            AppendUtf8(decoded, code);
            break;
        }
        default: return false;
        }
    }
    return false;
}

// A decimal of at most 15 significant digits times a power of ten up to 22 either way: both are
// exact doubles, so one multiplication or division rounds correctly, to the very double the C
// library's strtod gives; most numbers in the game's files are such. False for any other.
bool ReadShortDecimal(const char* from, const char* to, Node& out) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // The caller has already checked the grammar, so this only collects digits and does not look
    // for errors.
    const bool negative = *from == '-';
    const char* d = from + (negative ? 1 : 0);
    std::uint64_t mantissa = 0;
    int digits = 0;   // significant ones, from the first that is not 0
    int exponent = 0; // of ten
    const auto digit = [&](char c) {
        // Leading zeros do not count: 0.00012 has two significant digits, and comes out as
        // mantissa 12 with exponent -5.
        if (digits > 0 || c != '0') ++digits;
        // May wrap around on a long number, which is harmless for an unsigned type: more than 15
        // digits are refused below before the mantissa is used.
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    };
    for (; d < to && IsDigit(*d); ++d) digit(*d);
    if (d < to && *d == '.') {
        for (++d; d < to && IsDigit(*d); ++d) {
            digit(*d);
            --exponent;
        }
    }
    if (d < to && (*d == 'e' || *d == 'E')) {
        ++d;
        const bool down = d < to && *d == '-';
        if (d < to && (*d == '+' || *d == '-')) ++d;
        int written = 0;
        for (; d < to && IsDigit(*d); ++d) {
            // Digits beyond this are skipped rather than added, so a huge written exponent cannot
            // overflow the int.
            if (written < 100000) written = written * 10 + (*d - '0');
        }
        // Joins the written exponent to the one from the fraction: 1.5e3 has mantissa 15 and
        // exponent -1 + 3 = 2, so 15 * 100 = 1500.
        exponent += down ? -written : written;
    }
    if (digits > 15 || exponent < -22 || exponent > 22) return false;
    double value = static_cast<double>(mantissa);
    // Divides for negative exponents because 1e-5 and its like are not exact doubles; multiplying
    // by them would round twice.
    value = exponent < 0 ? value / kPowers[-exponent] : value * kPowers[exponent];
    out.kind = Kind::Float;
    // The sign goes on last, so that -0.0 keeps it.
    out.floatValue = negative ? -value : value;
    return true;
}

// A number at `p`: a whole number that fits 64 bits as such, anything else as a double (as the
// C library reads it, in the current locale's notation, and refused when it is not finite).
bool ReadNumber(const char*& p, const char* end, char decimalPoint, Node& out) {
    // The first half only walks over the characters to check JSON's number grammar, which is
    // stricter than strtod's; the conversion then works on the stretch from `start` to `p`.
    const char* start = p;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (p == end) return false;
    if (*p == '0') {
        // Nothing more is taken after a leading 0, so "01" leaves the 1 unread and Parse refuses
        // it as a wrong character after a value.
        ++p;
    } else if (*p >= '1' && *p <= '9') {
        while (p < end && IsDigit(*p)) ++p;
    } else {
        return false;
    }
    bool whole = true;
    if (p < end && *p == '.') {
        whole = false;
        if (++p == end || !IsDigit(*p)) return false;
        while (p < end && IsDigit(*p)) ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        whole = false;
        if (++p < end && (*p == '+' || *p == '-')) ++p;
        if (p == end || !IsDigit(*p)) return false;
        while (p < end && IsDigit(*p)) ++p;
    }
    if (whole) {
        std::uint64_t value = 0;
        bool fits = true;
        for (const char* d = start + (negative ? 1 : 0); d < p; ++d) {
            const auto digit = static_cast<std::uint64_t>(*d - '0');
            // Tests before multiplying, since the product itself could wrap. With
            // 1844674407370955161 so far, a next digit of 5 gives the largest 64-bit value and
            // passes, while 6 lowers the bound to 1844674407370955160 and fails.
            if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                fits = false;
                break;
            }
            value = value * 10 + digit;
        }
        // A signed 64-bit integer reaches one further below zero than above it, down to -2^63.
        constexpr std::uint64_t kLowestMagnitude = std::uint64_t{1} << 63;
        if (fits && !negative) {
            out.kind = Kind::Unsigned;
            out.unsignedValue = value;
            return true;
        }
        if (fits && value <= kLowestMagnitude) {
            out.kind = Kind::Signed;
            // 2^63 does not fit the signed type as a positive number, so it cannot be converted
            // and then negated like the others.
            out.signedValue = value == kLowestMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                        : -static_cast<std::int64_t>(value);
            return true;
        }
    }
    if (ReadShortDecimal(start, p, out)) return true;
    const auto length = static_cast<std::size_t>(p - start);
    // strtod needs a terminating zero, but in the text other characters may follow the number, so
    // it is copied. The local buffer spares an allocation for tokens of up to 63 characters.
    char small[64];
    std::string large;
    char* token = small;
    if (length < sizeof small) {
        std::memcpy(small, start, length);
        small[length] = '\0';
    } else {
        large.assign(start, length);
        token = large.data();
    }
    // strtod expects the locale's decimal mark: where that is a comma, "1.5" would be read only as
    // far as the 1.
    if (decimalPoint != '.') std::replace(token, token + length, '.', decimalPoint);
    char* stop = nullptr;
    const double value = std::strtod(token, &stop);
    // Too large a number, such as 1e999, comes back as infinity and is refused here.
    if (stop != token + length || !std::isfinite(value)) return false;
    out.kind = Kind::Float;
    out.floatValue = value;
    return true;
}

// Moves `p` only on a match. What comes after the word is not checked, so for "truex" it is Parse
// that stops at the x.
bool Literal(const char*& p, const char* end, std::string_view word) {
    if (static_cast<std::size_t>(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0) return false;
    p += word.size();
    return true;
}

// Sorts an object's members by name, keeping the written order among equal names, so that the
// last of them can be kept. Objects are small: insertion sort, with no buffer to allocate.
Node* SortMembers(Node* begin, Node* end) {
    // An empty object may have no room at all (both null): nothing to sort or drop.
    if (end - begin < 2) return end;
    // Insertion sort takes quadratic time on unordered names, so larger objects go to the
    // library's stable sort.
    if (end - begin > 32) {
        std::stable_sort(begin, end, [](const Node& a, const Node& b) { return a.key < b.key; });
    } else {
        for (Node* i = begin + 1; i < end; ++i) {
            // A member already in place costs one comparison, so an object written in name order
            // is not moved at all.
            if (!(i->key < (i - 1)->key)) continue;
            const Node moving = *i;
            Node* j = i;
            // The strict comparison stops at an equal name, which keeps equal names in written
            // order.
            for (; j > begin && moving.key < (j - 1)->key; --j) *j = *(j - 1);
            *j = moving;
        }
    }
    // Packs the last of each run of equal names to the front: a:1, b:2, a:3 is sorted to a:1, a:3,
    // b:2 and leaves a:3, b:2. `out` never gets ahead of `i`, so no unread member is overwritten.
    Node* out = begin;
    for (Node* i = begin; i < end;) {
        Node* next = i + 1;
        while (next < end && next->key == i->key) ++next;
        *out++ = *(next - 1);
        i = next;
    }
    return out;
}

} // namespace

// Empties the tree but leaves its text alone, so a second parser can build from the same text
// after a failed attempt.
JsonTree::Builder::Builder(JsonTree& t) : tree(t) {
    tree.nodes.clear();
    tree.strings.clear();
    tree.root = 0;
}

// Keeps only the view, so the characters must outlive the tree; Parse passes parts of the stored
// text.
void JsonTree::Builder::Key(std::string_view name) { key = name; }

// For names held in a passing buffer. The view refers to the copy in tree.strings, so adding more
// strings must not move the earlier ones.
void JsonTree::Builder::KeyCopy(std::string_view name) { key = tree.strings.emplace_back(name); }

void JsonTree::Builder::Value(Node value) {
    // Outside an object the name is left empty; otherwise an array element would take over the
    // last key read.
    value.key = !open.empty() && open.back().kind == Kind::Object ? key : std::string_view();
    pending.push_back(value);
}

void JsonTree::Builder::String(std::string value) {
    Node node;
    node.kind = Kind::String;
    // The node keeps this address, so here too the stored strings must stay where they are as more
    // are added.
    node.string = &tree.strings.emplace_back(std::move(value));
    Value(node);
}

void JsonTree::Builder::Open(Kind container) {
    const bool member = !open.empty() && open.back().kind == Kind::Object;
    // Remembers where the container's children will begin in `pending`, and its own name, because
    // the keys of its members will overwrite `key`.
    open.push_back(OpenContainer{pending.size(), member ? key : std::string_view(), container});
}

void JsonTree::Builder::Close() {
    // Needs a matching Open. For [1,[2,3]] the inner Close moves 2 and 3 to nodes 0 and 1 and puts
    // one array node back in `pending`; the outer Close then writes 1 and that array node at 2 and
    // 3.
    const OpenContainer container = open.back();
    open.pop_back();
    Node* begin = pending.data() + container.start;
    Node* end = pending.data() + pending.size();
    // Has to come before the count and the copy: it may shorten the range, and Find relies on the
    // order.
    if (container.kind == Kind::Object) end = SortMembers(begin, end);
    Node node;
    node.kind = container.kind;
    node.count = static_cast<std::uint32_t>(end - begin);
    // An index rather than a pointer, since `nodes` may move its storage as it grows.
    node.first = static_cast<std::uint32_t>(tree.nodes.size());
    tree.nodes.insert(tree.nodes.end(), begin, end);
    pending.resize(container.start);
    // Value() reads `key`, so the container's own name is put back first. `open` was popped above,
    // so its last entry is now the parent.
    key = container.key;
    Value(node);
}

void JsonTree::Builder::Finish() {
    // Requires that all containers are closed and one value, the root, is left; with `pending`
    // empty there would be nothing to take.
    tree.nodes.push_back(pending.back());
    tree.root = tree.nodes.size() - 1;
    pending.clear();
}

const JsonTree::Node* JsonTree::Find(const Node& object, std::string_view name) const {
    // Only objects are sorted by name; an array's elements all have empty keys.
    if (object.kind != Kind::Object) return nullptr;
    const Node* begin = Children(object);
    const Node* end = begin + object.count;
    const Node* found =
        std::lower_bound(begin, end, name, [](const Node& member, std::string_view n) { return member.key < n; });
    // lower_bound gives the first name not less than the wanted one, which may be a different name
    // or the end, so both are checked.
    return found != end && found->key == name ? found : nullptr;
}

bool JsonTree::Parse(std::string source) {
    // Stored before parsing, because the key views must point into the tree's own copy, and so
    // that the text is still there after a refusal.
    text = std::move(source);
    Builder build(*this);
    // Room for the nodes of a usual text (the game's files spend 17 to 30 bytes a value), so the
    // block is not copied as it grows; pages of it never written cost nothing.
    nodes.reserve(text.size() / 8 + 8);
    const char decimalPoint = *std::localeconv()->decimal_point;
    const char* p = text.data();
    const char* const end = p + text.size();
    // A byte order mark may open the text.
    if (p < end && static_cast<unsigned char>(*p) == 0xEF) {
        // The mark is the three bytes EF BB BF; a partial one is refused, as no JSON value starts
        // with EF.
        if (end - p < 3 || static_cast<unsigned char>(p[1]) != 0xBB || static_cast<unsigned char>(p[2]) != 0xBF)
            return false;
        p += 3;
    }
    // Takes the place of recursion, so deep nesting uses heap memory and not the call stack.
    std::vector<bool> objects; // the open containers, innermost last: true for an object
    std::string decoded;
    std::string_view view;
    bool escaped = false;
    const auto readKey = [&] {
        SkipSpace(p, end);
        if (p == end || *p != '"' || !ReadString(p, end, view, decoded, escaped)) return false;
        // `decoded` is reused for the next string, so an escaped name must be copied, while an
        // unescaped one can stay a view of the text.
        if (escaped) build.KeyCopy(decoded);
        else build.Key(view);
        SkipSpace(p, end);
        if (p == end || *p != ':') return false;
        ++p;
        return true;
    };
    // Each round reads one value or opens a container that is not empty. The inner loop below then
    // closes whatever ends there and returns here when another value must follow.
    for (;;) {
        // A value.
        SkipSpace(p, end);
        if (p == end) return false;
        const char c = *p;
        if (c == '{' || c == '[') {
            const bool object = c == '{';
            ++p;
            build.Open(object ? Kind::Object : Kind::Array);
            objects.push_back(object);
            SkipSpace(p, end);
            // The only place where a closing mark may come instead of a value; after a comma a
            // value is required, so [1,] is refused.
            if (p < end && *p == (object ? '}' : ']')) {
                ++p;
                build.Close();
                objects.pop_back();
            } else {
                if (object && !readKey()) return false;
                // The container is not finished yet, so this skips the inner loop and goes on to
                // its first element or member value.
                continue;
            }
        } else if (c == '"') {
            if (!ReadString(p, end, view, decoded, escaped)) return false;
            build.String(escaped ? decoded : std::string(view));
        } else {
            Node node;
            if (c == 't' && Literal(p, end, "true")) {
                node.kind = Kind::Bool;
                node.boolean = true;
            } else if (c == 'f' && Literal(p, end, "false")) {
                node.kind = Kind::Bool;
                node.boolean = false;
            } else if (c == 'n' && Literal(p, end, "null")) {
                node.kind = Kind::Null;
            } else if ((c != '-' && !IsDigit(c)) || !ReadNumber(p, end, decimalPoint, node)) {
                // A misspelt word such as "tru" ends here as well: its first letter is neither a
                // minus sign nor a digit.
                return false;
            }
            build.Value(node);
        }
        // What follows a value: the next one, the end of its container, or the end of the text.
        for (;;) {
            SkipSpace(p, end);
            if (objects.empty()) {
                // Only white space may follow the root value: "{} 1" is refused.
                if (p != end) return false;
                build.Finish();
                return true;
            }
            if (p == end) return false;
            if (*p == ',') {
                ++p;
                // In an object the comma must be followed by a name and a colon before the next
                // value; in an array the value comes directly.
                if (objects.back() && !readKey()) return false;
                break;
            }
            // The closing mark must match the innermost open container, so [1} is refused.
            if (*p != (objects.back() ? '}' : ']')) return false;
            ++p;
            // The closed container is itself a finished value, so the loop goes round again to see
            // what follows it; in [[1]] both brackets are closed here, one after the other.
            build.Close();
            objects.pop_back();
        }
    }
}

} // namespace vexa
