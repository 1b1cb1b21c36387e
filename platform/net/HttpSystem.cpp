/*
 * Looks up the engine's HTTP system, checking first that an engine exists.
 */
#include "platform/net/HttpSystem.h"

#include "platform/scene/Engine.h"

namespace vexa {

HttpSystem* HttpSystem::Find() { return Engine::Exists() ? Engine::Get().FindSystem<HttpSystem>() : nullptr; }

} // namespace vexa
