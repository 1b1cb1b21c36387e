#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace vexa {

class Collider2D;
class Rigidbody2D;
class SceneObject;

// A chain of a physics level: links laid along the path of the object's children (first the
// origin, last the end), each hinged to the one before with a breakable hinge, and the two end
// links hinged to whatever lies under the path's ends. Built once by the level builder (Init),
// which also removes the chain's own object; the links live on as its siblings.
class Chains final : public Behaviour {
public:
    Ref<SceneObject> chainLinkPrefab; // needs a Rigidbody2D and a BoxCollider2D
    float linkScale = 0.2f;
    int numberOfWeakLink = -1; // authoring only
    float linkGravityScale = 1;

    static constexpr float kEndMassShare = 1.0f / 4.5f;
    static constexpr float kBreakForcePerKilogram = 800.0f;

    void Init();

    // What Init made, for the sandbox and tests.
    const std::vector<Ref<SceneObject>>& Links() const { return links; }
    float AvgLinkMass() const { return avgLinkMass; }

private:
    void makeChain(Vector2 origin, Vector2 end);
    void TryToBind(SceneObject* obj, Collider2D* colliderToConnect, float anchorOffset);

    Ref<Rigidbody2D> linkBodyToConnect;
    int linkNumber = 0;
    Ref<SceneObject> originLink;
    Ref<Collider2D> colliderUnderOrigin;
    Ref<Collider2D> colliderUnderEnd;
    Vector2 originPosition{0, 0};
    std::vector<Ref<SceneObject>> links;
    float avgLinkMass = 0;
};

} // namespace vexa
