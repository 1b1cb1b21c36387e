// libFuzzer target: the remote configuration document reader. Checks that it never crashes and
// that it agrees with a full JSON parse about which documents are objects and what an integer
// field holds.
#include "platform/net/JsonDocument.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto document = vexa::JsonDocument::Parse(text, &error);
    if (document) {
        (void)document->TryGetInt("timeBetweenAds");
        (void)document->TryGetString("timeBetweenAds");
    } else if (error.empty()) {
        std::abort(); // a rejection always says why
    }

    const nlohmann::json full = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    const bool isObject = !full.is_discarded() && full.is_object();
    if (isObject != document.has_value()) std::abort();
    if (!isObject) return 0;
    for (const auto& [key, value] : full.items()) {
        if (!value.is_number_integer()) continue;
        const long long expected = value.get<long long>();
        if (value.is_number_unsigned() && value.get<unsigned long long>() > LLONG_MAX) continue;
        const auto read = document->TryGetInt(key);
        const bool fits = expected >= INT_MIN && expected <= INT_MAX;
        if (fits != read.has_value() || (fits && *read != expected)) std::abort();
    }
    return 0;
}
