#include "game/combat/Reflector.h"

#include "game/combat/ObjectTweens.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/FieldInfo.h"
#include "platform/services/Services.h"

#include <iterator>

namespace vexa {

namespace {

struct WobbleStage {
    float pitch; // local x, degrees
    Ease ease;
};
constexpr float kWobbleStageSeconds = 0.06f;
constexpr WobbleStage kWobble[] = {{-15, Ease::OutQuad},
                                   {10, Ease::InOutQuad},
                                   {-5, Ease::InOutQuad},
                                   {0, Ease::InOutQuad}};

} // namespace

void Reflector::Reflect() {
    if (!Prefs::GetBool("noVibro")) {
        if (Services* services = Services::Find(GetEngine())) services->GetHaptics().Heavy();
    }
    // A wobble already running is left alone; the new one takes over from where the shield is.
    Ref<SceneObject> self = &Object();
    StartTweenChain(std::size(kWobble), [self](std::size_t i) {
        SceneObject* o = self.Get();
        if (!o) return Tween{};
        return TweenLocalRotation(*o, EulerDegrees(kWobble[i].pitch, 0, 0), kWobbleStageSeconds, kWobble[i].ease);
    });
}

VEXA_REGISTER_COMPONENT(Reflector, VEXA_BASE(LevelObject));

} // namespace vexa
