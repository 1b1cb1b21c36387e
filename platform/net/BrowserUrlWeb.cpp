#include "platform/net/BrowserUrl.h"

#include <emscripten.h>

// The JavaScript written inline below reaches the compiler as C++ tokens, where its `$` reads as a
// letter of an identifier.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

#include <cstdlib>
#include <sstream>
#include <string>

namespace vexa {
namespace {

// Fields separated by the character 1 (which no address the parser accepts holds): valid, scheme,
// host, query?, fragment?, shown. The caller frees the text. (Escapes inside this JavaScript do not
// survive the toolchain, hence fromCharCode.)
// JavaScript, which the C++ formatter would break:
// clang-format off
EM_JS(char*, vexa_parse_url, (const char* address), {
    var text = UTF8ToString(address);
    var separator = String.fromCharCode(1);
    var fields;
    try {
        var parsed = new URL(text);
        var hasQuery = parsed.search !== "" || text.indexOf("?") >= 0;
        var hasFragment = parsed.hash !== "" || text.indexOf("#") >= 0;
        parsed.username = "";
        parsed.password = "";
        fields = ["1", parsed.protocol.replace(/:$/, ""), parsed.hostname, hasQuery ? "1" : "0", hasFragment ? "1" : "0",
                  parsed.href];
    } catch (e) {
        fields = ["0", "", "", "0", "0", text.split(separator).join("")];
    }
    var joined = fields.join(separator);
    var size = lengthBytesUTF8(joined) + 1;
    var out = _malloc(size);
    stringToUTF8(joined, out, size);
    return out;
});
// clang-format on

} // namespace

BrowserUrl BrowserUrl::Parse(const std::string& text) {
    char* raw = vexa_parse_url(text.c_str());
    std::istringstream fields(raw ? raw : "");
    std::free(raw);
    BrowserUrl url;
    std::string valid, query, fragment;
    for (std::string* field : {&valid, &url.scheme, &url.host, &query, &fragment, &url.shown})
        std::getline(fields, *field, '\x01');
    url.valid = valid == "1";
    url.hasQuery = query == "1";
    url.hasFragment = fragment == "1";
    return url;
}

} // namespace vexa
