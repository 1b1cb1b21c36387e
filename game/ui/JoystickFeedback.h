#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

// Shows the touch stick under the steering finger while the play runs, when the saved "joystick"
// is on: the stick appears where the finger went down, its knob (the Joystick component) points
// towards where the finger has moved, and it hides when the finger lifts. Presses on buttons do
// not steer and show nothing. Sits on a full-screen element of the in-game panel; the stick is
// its child, anchored at its centre.
class JoystickFeedback : public Behaviour {
public:
    Ref<SceneObject> stick;

    void Update() override;

private:
    void Hide();
    bool pressOnInterface = false;
};

} // namespace vexa
