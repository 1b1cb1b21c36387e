/*
 * Runs HTTP GET requests side by side on one curl multi handle. Get checks the address, prepares a
 * Transfer and returns a shared HttpRequest at once; a refused request comes back already finished
 * with its reason. Data moves when the owner calls Poll, which hands each finished transfer to
 * Complete to report the result and release the handle. Curl keeps raw pointers into a Transfer,
 * so it has to live until its easy handle is cleaned up.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/Log.h"
#include "platform/net/CurlLibrary.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vexa {

namespace {

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

// Only called once CurlLibrary::Get has answered.
const CurlLibrary& Curl() { return *CurlLibrary::Get(); }

// The address as the log shows it: without user name and password.
std::string ForLog(const std::string& url) {
    if (!CurlLibrary::Get()) return "(an address)"; // it could hold a password that only curl can find
    CURLU* parsed = Curl().url();
    std::string shown = url;
    if (parsed && Curl().url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        Curl().url_set(parsed, CURLUPART_USER, nullptr, 0);
        Curl().url_set(parsed, CURLUPART_PASSWORD, nullptr, 0);
        char* text = nullptr;
        if (Curl().url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK && text) shown = text;
        // The text was allocated by curl and must go back through curl's own free.
        Curl().free(text);
    }
    Curl().url_cleanup(parsed);
    return shown;
}

// Only absolute http and https addresses with a host.
bool IsFetchable(const std::string& url, std::string& why) {
    const char* missing = "";
    if (!CurlLibrary::Get(&missing)) {
        why = std::string("HTTP is not available (cannot load libcurl: ") + missing + ")";
        return false;
    }
    CURLU* parsed = Curl().url();
    bool ok = false;
    if (!parsed) {
        why = "out of memory";
    } else if (Curl().url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not a valid address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        Curl().url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        Curl().url_get(parsed, CURLUPART_HOST, &host, 0);
        const std::string s = scheme ? scheme : "";
        if (s != "http" && s != "https") why = "only http and https addresses are fetched";
        else if (!host || !host[0]) why = "the address has no host";
        else ok = true;
        Curl().free(scheme);
        Curl().free(host);
    }
    Curl().url_cleanup(parsed);
    return ok;
}

// Drops trailing zeros: 2.5 gives "2.5 s" and 10.0 gives "10 s".
std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

} // namespace

// One request in flight. It is held by unique_ptr so that its address stays the same when the
// transfers vector grows.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<HttpRequest> request;
    std::string body;
    std::size_t cap = 0;
    bool overCap = false;
    char errorText[CURL_ERROR_SIZE] = {};

    static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        // A body of exactly cap bytes is accepted. With a cap of 100 and 90 bytes stored, a chunk
        // of 20 is refused whole, and overCap later tells this apart from other write errors.
        if (t->body.size() + n > t->cap) {
            t->overCap = true;
            return 0; // makes curl stop with a write error
        }
        t->body.append(data, n);
        return n;
    }
};

// The transfer engine starts with the first request, which is when libcurl is loaded.
HttpClient::HttpClient(HttpSettings chosen) : settings(chosen) {}

// Creates the multi handle on first use. A failure is remembered, so it is logged once and not
// retried. Call it only after the library has loaded, which IsFetchable has established in Get.
bool HttpClient::StartEngine() {
    if (multi) return true;
    if (engineFailed) return false;
    multi = Curl().multi_init();
    if (!multi) {
        engineFailed = true;
        Log::Error("HTTP: cannot start the transfer engine; every request will fail");
    }
    return multi != nullptr;
}

HttpClient::~HttpClient() {
    // Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
    // last. Unfinished requests are finished as cancelled, so whoever still holds one sees it end.
    for (auto& t : transfers) {
        if (multi) Curl().multi_remove_handle(Multi(multi), t->easy);
        Curl().easy_cleanup(t->easy);
        t->request->Finish(0, {}, "cancelled");
    }
    transfers.clear();
    if (multi) Curl().multi_cleanup(Multi(multi));
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url) {
    auto request = std::make_shared<HttpRequest>(url);
    std::string why;
    if (!IsFetchable(url, why)) {
        Log::Warn("HTTP GET " + ForLog(url) + " refused: " + why);
        request->Finish(0, {}, why);
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->cap = settings.maxBodyBytes;
    transfer->easy = StartEngine() ? Curl().easy_init() : nullptr;
    if (!transfer->easy) {
        request->Finish(0, {}, "cannot start the transfer");
        return request;
    }
    CURL* easy = transfer->easy;
    const long timeoutMs = TimeoutMilliseconds(settings.timeoutSeconds);
    Curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsFetchable saw only the first address; this holds redirects to the same two schemes.
    Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // The limit covers the whole transfer, redirects included, and connecting gets no extra time
    // on top.
    Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Refuses early when the server announces a longer body; the write callback checks the rest
    // (also after decompression).
    Curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    Curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    Curl().easy_setopt(easy, CURLOPT_USERAGENT, "vexa/1");
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Receive);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    // Lets Poll get from a finished easy handle back to its Transfer.
    Curl().easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    // On failure the handle is cleaned up while the Transfer it points to still exists; the
    // Transfer joins the list only once curl has accepted it.
    if (Curl().multi_add_handle(Multi(multi), easy) != CURLM_OK) {
        Curl().easy_cleanup(easy);
        request->Finish(0, {}, "cannot start the transfer");
        return request;
    }
    Log::Debug("HTTP GET " + ForLog(url));
    transfers.push_back(std::move(transfer));
    return request;
}

void HttpClient::Poll() {
    if (!multi || transfers.empty()) return;
    int running = 0;
    Curl().multi_perform(Multi(multi), &running);
    int queued = 0;
    // Walks curl's message queue rather than transfers, because Complete removes entries from that
    // list. The message is not valid once its handle is removed, so the result is passed by value.
    while (CURLMsg* message = Curl().multi_info_read(Multi(multi), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        char* owner = nullptr;
        Curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        if (owner) Complete(*reinterpret_cast<Transfer*>(owner), static_cast<int>(message->data.result));
    }
}

// Turns curl's result into a status, body and error, then destroys the transfer. The reference is
// dangling once this returns.
void HttpClient::Complete(Transfer& transfer, int result) {
    const auto code = static_cast<CURLcode>(result);
    long status = 0;
    Curl().easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    // Tested first because a body stopped by Receive reaches here as a plain write error. The
    // other code means the server announced too large a size.
    if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        error = "the response is larger than " + std::to_string(transfer.cap) + " bytes";
        transfer.body.clear();
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        error = "timed out after " + Seconds(settings.timeoutSeconds);
        transfer.body.clear();
    } else if (code != CURLE_OK) {
        error = transfer.errorText[0] ? transfer.errorText : Curl().easy_strerror(code);
        transfer.body.clear();
    } else if (status >= 400) {
        error = "HTTP status " + std::to_string(status);
    }

    // Taken out of the transfer so that the request outlives the erase below.
    std::shared_ptr<HttpRequest> request = std::move(transfer.request);
    const std::string shown = ForLog(request->Url());
    if (error.empty()) {
        Log::Info("HTTP GET " + shown + ": " + std::to_string(status) + ", " + std::to_string(transfer.body.size()) +
                  " bytes");
    } else {
        Log::Warn("HTTP GET " + shown + " failed: " + error);
    }
    request->Finish(status, std::move(transfer.body), std::move(error));

    Curl().multi_remove_handle(Multi(multi), transfer.easy);
    Curl().easy_cleanup(transfer.easy);
    // Has to come last, as it frees the Transfer that the parameter refers to.
    std::erase_if(transfers, [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
}

// Sleeps until a connection has something to do or the time is up. It handles no results itself,
// so Poll must follow. With nothing in flight it returns at once and cannot serve as a delay.
void HttpClient::WaitForActivity(int maxMilliseconds) {
    if (!multi || transfers.empty()) return;
    int ready = 0;
    Curl().multi_poll(Multi(multi), nullptr, 0, maxMilliseconds, &ready);
}

} // namespace vexa
