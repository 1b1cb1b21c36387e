#include "platform/net/HttpClient.h"

#include "platform/core/Log.h"
#include "platform/net/BrowserUrl.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// In the browser a GET goes through the page's own HTTP stack (emscripten's fetch over
// XMLHttpRequest): the browser follows redirects, applies its cross-origin rules and the timeout.
// The rules stay those of the desktop client: http and https only, the same timeout and the same
// size cap, and a request finishes on the main thread during Poll().

namespace vexa {

namespace {

// Stops the browser's transfer behind a fetch (emscripten_fetch_close alone leaves it running).
// JavaScript, which the C++ formatter would break:
// clang-format off
EM_JS(void, vexa_fetch_abort, (int id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) xhr.abort();
});
// clang-format on

std::string ForLog(const std::string& url) { return BrowserUrl::Parse(url).shown; }

bool IsFetchable(const std::string& url, std::string& why) {
    const BrowserUrl parsed = BrowserUrl::Parse(url);
    if (!parsed.valid) why = "not a valid address";
    else if (parsed.scheme != "http" && parsed.scheme != "https") why = "only http and https addresses are fetched";
    else if (parsed.host.empty()) why = "the address has no host";
    else return true;
    return false;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

enum Outcome { InFlight, Loaded, Failed, OverCap };

} // namespace

struct HttpClient::Transfer {
    emscripten_fetch_t* fetch = nullptr;
    std::shared_ptr<HttpRequest> request;
    std::size_t cap = 0;
    double startedMs = 0;
    Outcome outcome = InFlight;

    static Transfer* Of(emscripten_fetch_t* f) { return static_cast<Transfer*>(f->userData); }
    static void OnSuccess(emscripten_fetch_t* f) {
        if (Of(f)->outcome == InFlight) Of(f)->outcome = f->numBytes > Of(f)->cap ? OverCap : Loaded;
    }
    static void OnError(emscripten_fetch_t* f) {
        if (Of(f)->outcome == InFlight) Of(f)->outcome = Failed;
    }
    // The announced length, or what has come so far, over the cap ends the transfer.
    static void OnProgress(emscripten_fetch_t* f) {
        Transfer* t = Of(f);
        if (t->outcome != InFlight) return;
        if (f->totalBytes > t->cap || f->dataOffset + f->numBytes > t->cap) {
            t->outcome = OverCap;
            vexa_fetch_abort(static_cast<int>(f->id));
        }
    }
};

// No transfer engine of our own: the browser is it.
HttpClient::HttpClient(HttpSettings chosen) : settings(chosen) { multi = nullptr; }

HttpClient::~HttpClient() {
    for (auto& t : transfers) {
        if (t->outcome == InFlight) vexa_fetch_abort(static_cast<int>(t->fetch->id));
        t->outcome = Failed;
        emscripten_fetch_close(t->fetch);
        t->request->Finish(0, {}, "cancelled");
    }
    transfers.clear();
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
    transfer->startedMs = emscripten_get_now();

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned>(TimeoutMilliseconds(settings.timeoutSeconds));
    attributes.onsuccess = &Transfer::OnSuccess;
    attributes.onerror = &Transfer::OnError;
    attributes.onprogress = &Transfer::OnProgress;
    attributes.userData = transfer.get();
    transfer->fetch = emscripten_fetch(&attributes, url.c_str());
    if (!transfer->fetch) {
        request->Finish(0, {}, "cannot start the transfer");
        return request;
    }
    Log::Debug("HTTP GET " + ForLog(url));
    transfers.push_back(std::move(transfer));
    return request;
}

void HttpClient::Poll() {
    const double now = emscripten_get_now();
    for (std::size_t i = 0; i < transfers.size();) {
        Transfer& t = *transfers[i];
        // The browser's own timeout covers the transfer; this one also covers a request the browser
        // holds back before sending.
        if (t.outcome == InFlight && now - t.startedMs > settings.timeoutSeconds * 1000.0 + 1000.0) {
            vexa_fetch_abort(static_cast<int>(t.fetch->id));
            t.outcome = Failed;
        }
        if (t.outcome == InFlight) {
            ++i;
            continue;
        }
        Complete(t, t.outcome);
    }
}

void HttpClient::Complete(Transfer& transfer, int result) {
    emscripten_fetch_t* fetch = transfer.fetch;
    const long status = fetch->status;
    const double elapsedMs = emscripten_get_now() - transfer.startedMs;
    std::string body;
    std::string error;
    if (result == OverCap) {
        error = "the response is larger than " + std::to_string(transfer.cap) + " bytes";
    } else if (result == Failed && (status == 0 || status == 65535)) {
        error = elapsedMs >= settings.timeoutSeconds * 1000.0 - 50.0
                    ? "timed out after " + Seconds(settings.timeoutSeconds)
                    : "the browser could not fetch it";
    } else {
        if (fetch->data) body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        if (status >= 400) error = "HTTP status " + std::to_string(status);
        else if (result == Failed) error = "the browser could not fetch it (status " + std::to_string(status) + ")";
    }

    std::shared_ptr<HttpRequest> request = std::move(transfer.request);
    const std::string shown = ForLog(request->Url());
    if (error.empty()) {
        Log::Info("HTTP GET " + shown + ": " + std::to_string(status) + ", " + std::to_string(body.size()) + " bytes");
    } else {
        Log::Warn("HTTP GET " + shown + " failed: " + error);
    }
    request->Finish(result == Failed && status == 65535 ? 0 : status, std::move(body), std::move(error));

    emscripten_fetch_close(fetch);
    std::erase_if(transfers, [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
}

// The browser cannot block the page; tools and tests that wait run only on the desktop.
void HttpClient::WaitForActivity(int) {}

} // namespace vexa
