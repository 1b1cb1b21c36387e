/*
 * Obscures a value by XOR with a stream made from SipHash, and adds a tag that shows whether it
 * was changed or opened under another key, name or type. A sealed value is a version byte, the
 * nonce, the tag and then the body, as long as the plain text. Seal computes the tag before
 * obscuring; Open undoes the XOR first and then compares tags.
 */
#include "platform/prefs/ValueObscurer.h"

#include <cstring>

namespace vexa {

namespace {

constexpr std::uint8_t kFormatVersion = 1;
// Version at offset 0, nonce at 1, tag at 9, body from 17. Open reads at these offsets, so a
// change of layout needs a new version number.
constexpr std::size_t kHeaderSize = 1 + 8 + 8;

// `b` must be 1 to 63: with 0, the right shift by 64 would be undefined.
std::uint64_t Rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// Lowest byte first whatever the machine's own order, so stored values stay readable elsewhere: 01
// 02 and six zero bytes give 0x0201.
std::uint64_t Load64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void Store64(std::uint64_t v, char* out) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(static_cast<unsigned char>(v >> (8 * i)));
}

// SipHash-2-4 (Aumasson and Bernstein), 64-bit output.
std::uint64_t SipHash(std::uint64_t k0, std::uint64_t k1, std::string_view message) {
    std::uint64_t v0 = 0x736f6d6570736575ULL ^ k0;
    std::uint64_t v1 = 0x646f72616e646f6dULL ^ k1;
    std::uint64_t v2 = 0x6c7967656e657261ULL ^ k0;
    std::uint64_t v3 = 0x7465646279746573ULL ^ k1;
    auto round = [&] {
        v0 += v1;
        v1 = Rotl(v1, 13);
        v1 ^= v0;
        v0 = Rotl(v0, 32);
        v2 += v3;
        v3 = Rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = Rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = Rotl(v1, 17);
        v1 ^= v2;
        v2 = Rotl(v2, 32);
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    const std::size_t size = message.size();
    const std::size_t whole = size - size % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        const std::uint64_t m = Load64(bytes + i);
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    }
    // The last word holds the size modulo 256 in its top byte and up to 7 leftover bytes below.
    // For 19 bytes, `whole` is 16, three bytes are left and the top byte is 19.
    std::uint64_t last = static_cast<std::uint64_t>(size & 0xff) << 56;
    for (std::size_t i = whole; i < size; ++i) last |= static_cast<std::uint64_t>(bytes[i]) << (8 * (i - whole));
    v3 ^= last;
    round();
    round();
    v0 ^= last;
    v2 ^= 0xff;
    for (int i = 0; i < 4; ++i) round();
    return v0 ^ v1 ^ v2 ^ v3;
}

void Append64(std::string& out, std::uint64_t v) {
    char b[8];
    Store64(v, b);
    out.append(b, 8);
}

} // namespace

ValueObscurer::ValueObscurer(std::string_view secret) {
    // Two independent keys from the secret, one per use, so the tag never leaks keystream. The
    // constants only set this derivation apart from other uses of SipHash; they are not a secret.
    auto derive = [secret](char purpose, std::uint64_t half) {
        std::string input;
        input.push_back(purpose);
        Append64(input, half);
        input.append(secret);
        return SipHash(0x5665786150726566ULL, 0x734b657944657269ULL, input);
    };
    streamKey = {derive('s', 0), derive('s', 1)};
    tagKey = {derive('t', 0), derive('t', 1)};
}

// Running it twice with the same name and nonce restores the bytes. The stream depends on key,
// nonce, counter and name, so a nonce must not be used again for the same name. Twenty bytes take
// counters 0, 1 and 2, the last using 4 of its 8 stream bytes.
void ValueObscurer::Crypt(std::string_view name, std::uint64_t nonce, std::string& bytes) const {
    std::string block;
    for (std::size_t offset = 0, counter = 0; offset < bytes.size(); offset += 8, ++counter) {
        block.clear();
        Append64(block, nonce);
        Append64(block, counter);
        block.append(name);
        char stream[8];
        Store64(SipHash(streamKey.k0, streamKey.k1, block), stream);
        for (std::size_t i = 0; i < 8 && offset + i < bytes.size(); ++i) bytes[offset + i] ^= stream[i];
    }
}

std::uint64_t ValueObscurer::Tag(std::string_view name, std::uint8_t type, std::uint64_t nonce,
                                 std::string_view plain) const {
    std::string input;
    input.reserve(17 + name.size() + 8 + plain.size());
    input.push_back(static_cast<char>(type));
    Append64(input, nonce);
    Append64(input, name.size()); // keeps ("ab", "c") apart from ("a", "bc")
    input.append(name);
    input.append(plain);
    return SipHash(tagKey.k0, tagKey.k1, input);
}

std::string ValueObscurer::Seal(std::string_view name, std::uint8_t type, std::string_view plain,
                                std::uint64_t nonce) const {
    std::string sealed;
    sealed.reserve(kHeaderSize + plain.size());
    sealed.push_back(static_cast<char>(kFormatVersion));
    Append64(sealed, nonce);
    Append64(sealed, Tag(name, type, nonce, plain));
    std::string body(plain);
    Crypt(name, nonce, body);
    sealed += body;
    return sealed;
}

std::optional<std::string> ValueObscurer::Open(std::string_view name, std::uint8_t type,
                                               std::string_view sealed) const {
    // The size test comes first, as the loads below need all 17 header bytes. An empty value seals
    // to exactly 17 and passes.
    if (sealed.size() < kHeaderSize || static_cast<std::uint8_t>(sealed[0]) != kFormatVersion) return std::nullopt;
    const auto* header = reinterpret_cast<const unsigned char*>(sealed.data());
    const std::uint64_t nonce = Load64(header + 1);
    const std::uint64_t tag = Load64(header + 9);
    std::string plain(sealed.substr(kHeaderSize));
    Crypt(name, nonce, plain);
    // A mismatch gives nullopt rather than an empty string, because an empty string is a valid
    // value.
    if (Tag(name, type, nonce, plain) != tag) return std::nullopt;
    return plain;
}

} // namespace vexa
