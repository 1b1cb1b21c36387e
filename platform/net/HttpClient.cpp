#include "platform/net/HttpClient.h"

#include "platform/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vexa {

namespace {

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

void GlobalInit() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

// The address as the log shows it: without user name and password.
std::string ForLog(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string shown = url;
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        curl_url_set(parsed, CURLUPART_USER, nullptr, 0);
        curl_url_set(parsed, CURLUPART_PASSWORD, nullptr, 0);
        char* text = nullptr;
        if (curl_url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK && text) shown = text;
        curl_free(text);
    }
    curl_url_cleanup(parsed);
    return shown;
}

// Only absolute http and https addresses with a host.
bool IsFetchable(const std::string& url, std::string& why) {
    CURLU* parsed = curl_url();
    bool ok = false;
    if (!parsed) {
        why = "out of memory";
    } else if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not a valid address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(parsed, CURLUPART_HOST, &host, 0);
        const std::string s = scheme ? scheme : "";
        if (s != "http" && s != "https") why = "only http and https addresses are fetched";
        else if (!host || !host[0]) why = "the address has no host";
        else ok = true;
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return ok;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

} // namespace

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
        if (t->body.size() + n > t->cap) {
            t->overCap = true;
            return 0; // makes curl stop with a write error
        }
        t->body.append(data, n);
        return n;
    }
};

HttpClient::HttpClient(HttpSettings chosen) : settings(chosen) {
    GlobalInit();
    multi = curl_multi_init();
    if (!multi) Log::Error("HTTP: cannot start the transfer engine; every request will fail");
}

HttpClient::~HttpClient() {
    for (auto& t : transfers) {
        if (multi) curl_multi_remove_handle(Multi(multi), t->easy);
        curl_easy_cleanup(t->easy);
        t->request->Finish(0, {}, "cancelled");
    }
    transfers.clear();
    if (multi) curl_multi_cleanup(Multi(multi));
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
    transfer->easy = multi ? curl_easy_init() : nullptr;
    if (!transfer->easy) {
        request->Finish(0, {}, "cannot start the transfer");
        return request;
    }
    CURL* easy = transfer->easy;
    const long timeoutMs = TimeoutMilliseconds(settings.timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Refuses early when the server announces a longer body; the write callback checks the rest
    // (also after decompression).
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "vexa/1");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (curl_multi_add_handle(Multi(multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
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
    curl_multi_perform(Multi(multi), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        char* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        if (owner) Complete(*reinterpret_cast<Transfer*>(owner), static_cast<int>(message->data.result));
    }
}

void HttpClient::Complete(Transfer& transfer, int result) {
    const auto code = static_cast<CURLcode>(result);
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        error = "the response is larger than " + std::to_string(transfer.cap) + " bytes";
        transfer.body.clear();
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        error = "timed out after " + Seconds(settings.timeoutSeconds);
        transfer.body.clear();
    } else if (code != CURLE_OK) {
        error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
        transfer.body.clear();
    } else if (status >= 400) {
        error = "HTTP status " + std::to_string(status);
    }

    std::shared_ptr<HttpRequest> request = std::move(transfer.request);
    const std::string shown = ForLog(request->Url());
    if (error.empty()) {
        Log::Info("HTTP GET " + shown + ": " + std::to_string(status) + ", " + std::to_string(transfer.body.size()) +
                  " bytes");
    } else {
        Log::Warn("HTTP GET " + shown + " failed: " + error);
    }
    request->Finish(status, std::move(transfer.body), std::move(error));

    curl_multi_remove_handle(Multi(multi), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    std::erase_if(transfers, [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
}

void HttpClient::WaitForActivity(int maxMilliseconds) {
    if (!multi || transfers.empty()) return;
    int ready = 0;
    curl_multi_poll(Multi(multi), nullptr, 0, maxMilliseconds, &ready);
}

} // namespace vexa
