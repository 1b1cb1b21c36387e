#pragma once

#include "platform/net/HttpClient.h"
#include "platform/scene/EngineSystem.h"

namespace vexa {

// Puts HTTP into the frame loop: transfers move along in every input pass, so a routine waiting
// for a request resumes in the frame its answer arrived. Game code reaches it with Find().
class HttpSystem final : public EngineSystem {
public:
    explicit HttpSystem(HttpSettings settings = {}) : client(settings) {}

    // The running engine's HTTP system, or nullptr when there is none.
    static HttpSystem* Find();

    std::shared_ptr<HttpRequest> Get(const std::string& url) { return client.Get(url); }
    HttpClient& Client() { return client; }

    void PollInput() override { client.Poll(); }

private:
    HttpClient client;
};

} // namespace vexa
