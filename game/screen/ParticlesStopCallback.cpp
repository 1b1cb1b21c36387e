#include "game/screen/ParticlesStopCallback.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

void ParticlesStopCallback::Start() {
    auto* effect = GetComponent<ParticleSystem>();
    if (!VEXA_ASSERT(effect, "ParticlesStopCallback needs a ParticleSystem on its object")) return;
    // The effect reports its stop to the object's components only with the Callback action; any
    // other action would leave the object with the pool for good (or destroy it behind its back).
    if (effect->stopAction != ParticleStopAction::Callback) {
        Log::Warn("ParticlesStopCallback: the particle effect of '" + Object().Path() +
                  "' did not report its stop; switched its stopAction to Callback");
        effect->stopAction = ParticleStopAction::Callback;
    }
}

void ParticlesStopCallback::OnParticleSystemStopped() { GetEngine().Pool().Despawn(&Object(), 0); }

VEXA_REGISTER_COMPONENT(ParticlesStopCallback);

} // namespace vexa
