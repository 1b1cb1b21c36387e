#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

class Shot;

using CollectHandler = void(bool black);

// A pick-up of a physics level: a loose body or a portal traveller that touches it takes it; its
// effect stays behind and everybody listening to Collect hears of it.
class Bonus final : public Behaviour {
public:
    Ref<SceneObject> particles; // the pick-up effect, shown when taken

    static inline Event<CollectHandler> Collect;

    // Takes the bonus (the shot is not used).
    void Take(Shot* shot);
    void OnTriggerEnter2D(Collider2D& other) override;

private:
    bool taken = false;
};

} // namespace vexa
