#include "game/play/Human.h"

#include "platform/physics3d/CapsuleCollider.h"
#include "platform/physics3d/Collider.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

#include <vector>

namespace vexa {

namespace {

// Visits the object itself and then its children depth first, so nested ragdoll parts change layer
// too.
void SetLayerRecursively(SceneObject& object, int layer) {
    object.SetLayer(layer);
    for (Transform* child : object.GetTransform().Children()) SetLayerRecursively(child->Object(), layer);
}

// A dead figure lies still well before the physics' own two seconds of rest have passed; after
// this much it may sleep and costs nothing until something moves it.
constexpr float kSettleSeconds = 0.5f;

} // namespace

void Human::Awake() { animator = GetComponent<Animator>(); }

void Human::Die() {
    dead = true;
    if (auto* capsule = GetComponent<CapsuleCollider>()) Destroy(capsule);
    if (Animator* a = animator.Get()) a->SetEnabled(false);
    // The limbs' bodies and colliders wait switched off while the figure lives (it meets and costs
    // what it always did); they join the ragdoll now. Their joints are already in place and enter
    // the simulation with the bodies.
    static std::vector<Collider*> colliders; // the storage of these lists serves every death
    colliders.clear();
    Object().GetComponentsInChildren(colliders);
    for (Collider* c : colliders) {
        if (!c->IsEnabled()) c->SetEnabled(true);
    }
    // The ragdoll parts were carried by the animation; from now on physics moves them, from rest.
    static std::vector<Rigidbody*> bodies;
    bodies.clear();
    Object().GetComponentsInChildren(bodies);
    for (Rigidbody* rb : bodies) {
        if (!rb->IsEnabled()) rb->SetEnabled(true);
        rb->isKinematic = false;
        rb->sleepDelay = kSettleSeconds;
        rb->SetVelocity({0, 0, 0});
        rb->SetAngularVelocity({0, 0, 0});
    }
    const int deadLayer = Layers::NameToLayer("dead");
    if (VEXA_ASSERT(deadLayer >= 0, "the layer \"dead\" is missing from the layer names")) {
        SetLayerRecursively(Object(), deadLayer);
    }
}

VEXA_REGISTER_COMPONENT(Human, VEXA_FIELD(pelvis), VEXA_FIELD(body), VEXA_FIELD(head), VEXA_FIELD(handRight),
                        VEXA_FIELD(handLeft), VEXA_FIELD(shield), VEXA_FIELD(dead));

} // namespace vexa
