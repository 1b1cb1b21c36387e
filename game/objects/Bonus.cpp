#include "game/objects/Bonus.h"

#include "game/play/Human.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

void Bonus::Take(Shot* /*shot*/) {
    if (taken) return; // two touches in one step take it once
    taken = true;
    if (SceneObject* effect = particles.Get()) {
        effect->GetTransform().SetParent(GetTransform().Parent(), true);
        effect->SetActive(true);
    }
    GetEngine().GetScene().Destroy(&Object());
    if (Collect.HasSubscribers()) Collect.Raise(false);
}

void Bonus::OnTriggerEnter2D(Collider2D& other) {
    // Loose bodies and portal travellers take it; people do not.
    const Rigidbody2D* body = other.AttachedRigidbody();
    if (!body || body->BodyType() != RigidbodyType2D::Dynamic) return;
    if (body->Object().GetComponentInParent<Human>()) return;
    Take(nullptr);
}

VEXA_REGISTER_COMPONENT(Bonus, VEXA_FIELD(particles));

} // namespace vexa
