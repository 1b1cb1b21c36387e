#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexa {

// Where the remote configuration document lives: a base address (a setting or --config-url) with
// the fixed document path appended.
class RemoteConfig {
public:
    static constexpr std::string_view kDocumentPath = "/gameConfigs/VexaConfig.json";
    // DocumentUrl's error for an empty base: nothing is configured, which is no failure.
    static constexpr const char* kNoAddress = "no address of the remote configuration is set";

    // "https://host[:port][/prefix]" + kDocumentPath. Empty (with `error` filled) for anything but
    // an http or https address with a host, or one that carries a query or a fragment.
    static std::optional<std::string> DocumentUrl(std::string_view base, std::string* error = nullptr);
};

} // namespace vexa
