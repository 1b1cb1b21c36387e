#include "platform/net/HttpSystem.h"

#include "platform/scene/Engine.h"

namespace vexa {

void HttpSystem::PollInput() {
    client.Poll();
    // Each transfer carries its own timeout, so this wait ends.
    while (finishWithinFrame && client.PendingCount() > 0) {
        client.WaitForActivity(50);
        client.Poll();
    }
}

HttpSystem& HttpSystem::Install(Engine& engine, HttpSettings settings) {
    return engine.InstallSystem<HttpSystem>(settings);
}

HttpSystem* HttpSystem::Find(const Engine& engine) { return engine.FindSystem<HttpSystem>(); }

} // namespace vexa
