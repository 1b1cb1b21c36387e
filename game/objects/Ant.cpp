/*
 * Overwrites the body's spin at every physics step; without a Rigidbody2D it does nothing.
 */
#include "game/objects/Ant.h"

#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/FieldInfo.h"

namespace vexa {

void Ant::FixedUpdate() {
    if (auto* body = GetComponent<Rigidbody2D>()) body->SetAngularVelocity(kAngularVelocity);
}

VEXA_REGISTER_COMPONENT(Ant);

} // namespace vexa
