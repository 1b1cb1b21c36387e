/*
 * Opens libcurl at run time and fills a table of its functions. The first call to Get does the
 * work in a static object, and later calls return the same outcome, so a failed load is not tried
 * again.
 */
#include "platform/net/CurlLibrary.h"

#include "platform/core/SharedLibrary.h"

namespace vexa {

const CurlLibrary* CurlLibrary::Get(const char** why) {
    struct Loaded {
        SharedLibrary library{"libcurl.so.4"};
        CurlLibrary api;
        // Relies on the member order: library and api must be constructed before this runs.
        // Binding stops at the first function not found, and curl starts only when the whole table
        // is filled.
        bool ok = Bind() && api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;

        bool Bind() {
            return library.Bind(api.global_init, "curl_global_init") && library.Bind(api.easy_init, "curl_easy_init") &&
                   library.Bind(api.easy_cleanup, "curl_easy_cleanup") &&
                   library.Bind(api.easy_setopt, "curl_easy_setopt") &&
                   library.Bind(api.easy_getinfo, "curl_easy_getinfo") &&
                   library.Bind(api.easy_strerror, "curl_easy_strerror") && library.Bind(api.free, "curl_free") &&
                   library.Bind(api.multi_init, "curl_multi_init") &&
                   library.Bind(api.multi_cleanup, "curl_multi_cleanup") &&
                   library.Bind(api.multi_add_handle, "curl_multi_add_handle") &&
                   library.Bind(api.multi_remove_handle, "curl_multi_remove_handle") &&
                   library.Bind(api.multi_perform, "curl_multi_perform") &&
                   library.Bind(api.multi_info_read, "curl_multi_info_read") &&
                   library.Bind(api.multi_poll, "curl_multi_poll") && library.Bind(api.url, "curl_url") &&
                   library.Bind(api.url_cleanup, "curl_url_cleanup") && library.Bind(api.url_set, "curl_url_set") &&
                   library.Bind(api.url_get, "curl_url_get");
        }
    };
    static Loaded loaded;
    // The fixed text covers a library that bound completely but failed to initialise. Otherwise
    // the pointer refers to text owned by the static object, so callers need not free it.
    if (why)
        *why = loaded.ok ? "" : loaded.library.Error().empty() ? "it does not start" : loaded.library.Error().c_str();
    return loaded.ok ? &loaded.api : nullptr;
}

} // namespace vexa
