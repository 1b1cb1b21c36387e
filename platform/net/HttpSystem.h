#pragma once

#include "platform/net/HttpClient.h"
#include "platform/scene/EngineSystem.h"

#include <string>

namespace vexa {

class Engine;

// Puts HTTP into the frame loop: transfers move along in every input pass, so a routine waiting
// for a request resumes in the frame its answer arrived. Game code reaches it with Find(engine).
class HttpSystem final : public EngineSystem {
public:
    // After the services, before the scene's first callbacks of the frame.
    static constexpr int kSystemOrder = -700;

    explicit HttpSystem(HttpSettings settings = {}) : client(settings) {}

    // The engine's HTTP system, added at kSystemOrder when it has none yet.
    static HttpSystem& Install(Engine& engine, HttpSettings settings = {});
    // The engine's HTTP system; null when it has none.
    static HttpSystem* Find(const Engine& engine);

    std::shared_ptr<HttpRequest> Get(const std::string& url) { return client.Get(url); }
    HttpClient& Client() { return client; }
    // Base address of the remote configuration (the settings' "configUrl" or --config-url); empty
    // when none is configured. The document path is appended by RemoteConfig::DocumentUrl.
    void SetConfigBase(std::string base) { configBase = std::move(base); }
    const std::string& ConfigBase() const { return configBase; }

    // Headless runs simulate time far faster than the network answers: there every transfer is
    // finished (or timed out, within the settings' timeout) in the input pass of the frame after it
    // started, so a run's outcome never depends on latency. Off for window play, which never waits.
    void SetFinishWithinFrame(bool finish) { finishWithinFrame = finish; }

    void PollInput() override;

private:
    HttpClient client;
    std::string configBase;
    bool finishWithinFrame = false;
};

} // namespace vexa
