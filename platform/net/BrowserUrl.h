#pragma once

#include <string>

namespace vexa {

// An address as the browser's own URL parser reads it (the browser build only: BrowserUrlWeb.cpp),
// so that the page fetches exactly what was checked.
struct BrowserUrl {
    bool valid = false;
    std::string scheme; // "https", without the colon
    std::string host;
    bool hasQuery = false;
    bool hasFragment = false;
    std::string shown; // the address without user name and password, for the log

    static BrowserUrl Parse(const std::string& text);
};

} // namespace vexa
