#pragma once

#include "platform/net/HttpRequest.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vexa {

struct HttpSettings {
    double timeoutSeconds = 10.0;           // whole transfer, connection included
    std::size_t maxBodyBytes = 1024 * 1024; // a longer body ends the transfer with an error
};

// HTTP GETs on the main thread without blocking it: Poll() moves every transfer along and finishes
// the ones that are over. Only http and https addresses (redirects included) are fetched.
class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET; the request may already be done (with an error) when the address is refused.
    std::shared_ptr<HttpRequest> Get(const std::string& url);
    // Non-blocking; call once a frame.
    void Poll();
    // Blocks up to `maxMilliseconds` until a transfer has something to do (tools and tests, never
    // the frame loop).
    void WaitForActivity(int maxMilliseconds);
    std::size_t PendingCount() const { return transfers.size(); }
    const HttpSettings& Settings() const { return settings; }

    // A timeout in seconds as the transfer's milliseconds: at least 1 ms, and at most a day, so a
    // huge setting means a very long wait rather than overflowing into a 1 ms one.
    static constexpr long kLongestTimeoutMs = 24L * 60 * 60 * 1000;
    static long TimeoutMilliseconds(double seconds) {
        const double ms = seconds * 1000.0;
        if (!(ms >= 1.0)) return 1; // also NaN
        if (ms >= static_cast<double>(kLongestTimeoutMs)) return kLongestTimeoutMs;
        return static_cast<long>(ms + 0.5);
    }

private:
    struct Transfer;
    void Complete(Transfer& transfer, int result);
    // Starts curl's transfer engine on the first request; false when it cannot be started.
    bool StartEngine();

    HttpSettings settings;
    void* multi = nullptr; // CURLM
    bool engineFailed = false;
    std::vector<std::unique_ptr<Transfer>> transfers;
};

} // namespace vexa
