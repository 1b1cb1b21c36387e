/*
 * Finds the other collider's object; `collider` must not be null here.
 */
#include "platform/physics3d/Collision.h"

#include "platform/physics3d/Collider.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

SceneObject& Collision::Object() const { return collider->Object(); }

} // namespace vexa
