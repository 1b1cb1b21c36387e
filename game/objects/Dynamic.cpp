/*
 * Sets a loose body's mass and kind from its collider and local scale, from both Awake and Start,
 * so a scale changed between the two still counts.
 */
#include "game/objects/Dynamic.h"

#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/FieldInfo.h"

namespace vexa {

void Dynamic::ApplyMassAndKind() {
    auto* body = GetComponent<Rigidbody2D>();
    const Vector3 scale = GetTransform().LocalScale();
    if (GetComponent<BoxCollider2D>()) {
        if (body) body->SetMass(scale.x * scale.y * kMassPerArea);
        objType = ObjType::DynamicBox;
    }
    if (const auto* circle = GetComponent<CircleCollider2D>()) {
        // Only the x scale counts: a radius of 0.5 at scale 2 gives r = 1 and a mass of about 157.
        const float r = circle->Radius() * scale.x;
        if (body) body->SetMass(kPi * r * r * kMassPerArea);
        objType = ObjType::DynamicSphere;
    }
}

VEXA_REGISTER_COMPONENT(Dynamic, VEXA_BASE(LevelObject));

} // namespace vexa
