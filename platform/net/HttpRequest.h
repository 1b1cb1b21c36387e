#pragma once

#include "platform/routines/Waits.h"

#include <string>

namespace vexa {

// One HTTP GET. A routine waits for it with `co_await WaitFor(*request)`; once done it holds the
// body, the HTTP status and an error text (empty on success). It finishes on the main thread,
// during the frame loop's input pass.
class HttpRequest final : public AsyncOperation {
public:
    explicit HttpRequest(std::string address) : url(std::move(address)) {}

    bool IsDone() const override { return done; }
    bool Succeeded() const { return done && error.empty(); }
    const std::string& Url() const { return url; }
    // What the server sent (also for an error status); empty when the transfer failed or the body
    // went over the size cap.
    const std::string& Body() const { return body; }
    // 0 when no HTTP answer arrived.
    long Status() const { return status; }
    // Empty on success, else what went wrong: "HTTP status 500", "timed out after 10 s", ...
    const std::string& Error() const { return error; }

    // Used by HttpClient.
    void Finish(long httpStatus, std::string responseBody, std::string errorText) {
        status = httpStatus;
        body = std::move(responseBody);
        error = std::move(errorText);
        done = true;
    }

private:
    std::string url;
    std::string body;
    std::string error;
    long status = 0;
    bool done = false;
};

} // namespace vexa
