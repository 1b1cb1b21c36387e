#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

// Hides saved values from a casual look at the preferences file and notices edits. This is
// obscuring, not protection: the key sits in the same data folder. Each value is XORed with a
// keystream drawn from SipHash-2-4 of (key, preference name, a fresh nonce, block number) and
// carries a keyed tag over name, type and value, so a value moved to another name, edited by hand
// or read with another key is found out instead of being misread.
class ValueObscurer {
public:
    explicit ValueObscurer(std::string_view secret);

    // The stored form: version byte, 8-byte nonce, 8-byte tag, obscured bytes.
    std::string Seal(std::string_view name, std::uint8_t type, std::string_view plain, std::uint64_t nonce) const;
    // The plain bytes, or empty when the stored form was not made by Seal with this key, this
    // name and this type.
    std::optional<std::string> Open(std::string_view name, std::uint8_t type, std::string_view sealed) const;

private:
    struct Key {
        std::uint64_t k0, k1;
    };
    void Crypt(std::string_view name, std::uint64_t nonce, std::string& bytes) const;
    std::uint64_t Tag(std::string_view name, std::uint8_t type, std::uint64_t nonce, std::string_view plain) const;

    Key streamKey{};
    Key tagKey{};
};

} // namespace vexa
