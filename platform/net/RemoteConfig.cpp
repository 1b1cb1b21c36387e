/*
 * Turns a configured base address into the address of the configuration document. libcurl's URL
 * parser only judges the base; the result is built from the caller's own text, so nothing the
 * parser normalises leaks into it. Every refusal goes through one lambda, which fills the optional
 * error text and yields an empty result.
 */
#include "platform/net/RemoteConfig.h"

#include "platform/net/CurlLibrary.h"

#include <string>

namespace vexa {

std::optional<std::string> RemoteConfig::DocumentUrl(std::string_view base, std::string* error) {
    auto fail = [error](const char* why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (base.empty()) return fail(kNoAddress);
    const CurlLibrary* curl = CurlLibrary::Get();
    if (!curl) return fail("HTTP is not available (cannot load libcurl)");
    CURLU* parsed = curl->url();
    if (!parsed) return fail("out of memory");
    const std::string text(base);
    std::optional<std::string> result;
    char* scheme = nullptr;
    char* host = nullptr;
    char* query = nullptr;
    char* fragment = nullptr;
    // From here on the branches only set the result instead of returning, so each path reaches the
    // frees and the cleanup at the end.
    if (curl->url_set(parsed, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        result = fail("the address of the remote configuration is not a valid address");
    } else {
        curl->url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl->url_get(parsed, CURLUPART_HOST, &host, 0);
        // The return codes are not read: a part the address lacks leaves its pointer null, which
        // the checks below rely on.
        curl->url_get(parsed, CURLUPART_QUERY, &query, 0);
        curl->url_get(parsed, CURLUPART_FRAGMENT, &fragment, 0);
        const std::string s = scheme ? scheme : "";
        if (s != "http" && s != "https") {
            result = fail("the address of the remote configuration must be http or https");
        } else if (!host || !host[0]) {
            result = fail("the address of the remote configuration has no host");
        } else if (query || fragment) {
            result = fail("the address of the remote configuration must not carry a query or a fragment");
        } else {
            std::string url = text;
            while (!url.empty() && url.back() == '/') url.pop_back();
            result = url + std::string(kDocumentPath);
        }
    }
    curl->free(scheme);
    curl->free(host);
    curl->free(query);
    curl->free(fragment);
    curl->url_cleanup(parsed);
    return result;
}

} // namespace vexa
