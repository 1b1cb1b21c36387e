#include "game/screen/Joystick.h"

#include "platform/core/Assert.h"
#include "platform/input/Input.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Transform.h"

namespace vexa {

void Joystick::Update() {
    Transform& stick = GetTransform();
    Transform* knob = stick.GetChild(0);
    if (!VEXA_ASSERT(knob, "Joystick needs its knob as its first child")) {
        SetEnabled(false); // said once, not every frame
        return;
    }

    // In touch order, so the last moving finger wins when several move.
    for (const Touch& touch : Input::Touches()) {
        if (touch.phase != TouchPhase::Moved) continue;
        // A screen-space canvas lays its elements out in pixels, so the touch maps straight in.
        const Vector3 local = stick.InverseTransformPoint({touch.position.x, touch.position.y, 0});
        const Vector3 offset = Normalized(local) * kKnobDistance;
        knob->SetLocalPosition({offset.x, offset.y, 0});
    }
}

VEXA_REGISTER_COMPONENT(Joystick);

} // namespace vexa
