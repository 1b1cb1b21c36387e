/*
 * Builds the configuration document's address in the browser build, with BrowserUrl in the place
 * of libcurl. The checks run in order and the first that fails decides the error text; a base that
 * passes them all gets the document path appended.
 */
#include "platform/net/RemoteConfig.h"

#include "platform/net/BrowserUrl.h"

namespace vexa {

// The same rules as the desktop build, read by the browser's URL parser.
std::optional<std::string> RemoteConfig::DocumentUrl(std::string_view base, std::string* error) {
    auto fail = [error](const char* why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (base.empty()) return fail("no address of the remote configuration is set");
    const std::string text(base);
    const BrowserUrl url = BrowserUrl::Parse(text);
    if (!url.valid) return fail("the address of the remote configuration is not a valid address");
    if (url.scheme != "http" && url.scheme != "https")
        return fail("the address of the remote configuration must be http or https");
    if (url.host.empty()) return fail("the address of the remote configuration has no host");
    if (url.hasQuery || url.hasFragment)
        return fail("the address of the remote configuration must not carry a query or a fragment");
    // Works on the text as given, not on parsed parts. Trailing slashes go first because
    // kDocumentPath brings its own leading one.
    std::string document = text;
    while (!document.empty() && document.back() == '/') document.pop_back();
    return document + std::string(RemoteConfig::kDocumentPath);
}

} // namespace vexa
